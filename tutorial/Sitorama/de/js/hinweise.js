// Kleine Hinweise, die unter dem Rahmenrechner eingeblendet werden.
// +++vexa-on+++
var hinweise = [
  "Tipp: Bei Geländerädern darf der Rahmen etwas kleiner ausfallen.",
  "Zwischen zwei Größen? Dann lieber probefahren als raten.",
  "Kinderräder messen wir nach der Laufradgröße, nicht nach dem Rahmen."
];
// +++vexa-off+++
var nummer = Math.floor(Math.random() * hinweise.length);
document.write("<p class=\"hinweis\">" + hinweise[nummer] + "</p>");
