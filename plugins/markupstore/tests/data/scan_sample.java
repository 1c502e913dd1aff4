class A {
  /* <b>fett</b> */
  String s = "\"";
}
