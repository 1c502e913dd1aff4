<html><body><% int i = 0; %><p>Hallo Welt</p></body></html>
