<?php
  // Die Angebote wechseln jeden Montag; die Kalenderwoche steht in der Überschrift.
  $woche = date("W");
  $rabatt = 15;
?>
<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<title>Angebote der Woche – Radhaus Sitorama</title>
<link rel="stylesheet" href="stil.css">
</head>
<body>
<h1>Angebote der Woche <?php echo $woche; ?></h1>
<p>Diese Woche gibt es <?php echo $rabatt; ?> Prozent Nachlass auf alle Fahrradtaschen.</p>
<?php if ($rabatt > 10) { ?>
<p class="hinweis">Nur solange der Vorrat reicht – und unser Vorrat ist ein einziges Regal.</p>
<?php } ?>
<h2>Außerdem im Angebot</h2>
<ul>
<li>Faltschloss mit zwei Schlüsseln für 29 €</li>
<li>Regenponcho in Signalorange für 19 €</li>
<li>Luftpumpe mit Manometer für 24 €</li>
</ul>
<p><a href="index.html">Zurück zur Startseite</a></p>
</body>
</html>
