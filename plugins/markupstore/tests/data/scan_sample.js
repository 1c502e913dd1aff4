// Grüße
var s = "</script>";
if (a < b && c) { s += 'x'; }
