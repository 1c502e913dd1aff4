class A {
  String text = "Hallo Welt";
}
