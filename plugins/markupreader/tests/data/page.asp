<html><body><% Response.Write(x) %><p>Hallo Welt</p></body></html>
