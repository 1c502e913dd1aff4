var text = "Hallo Welt";
alert(text);
