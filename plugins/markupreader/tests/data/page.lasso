<html><body>[var: "x"]<p>Hallo Welt</p></body></html>
