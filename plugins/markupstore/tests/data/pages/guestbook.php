<?
// Gästebuch – alte Fassung mit kurzen Tags, läuft noch auf dem Vereinsserver
include("config.inc.php");
$seite = isset($_GET['seite']) ? intval($_GET['seite']) : 1;
$proSeite = 10;
$eintraege = file("daten/gaestebuch.txt");
$eintraege = array_reverse($eintraege);
$anzahl = count($eintraege);
?>
<html>
<head>
<title>Gästebuch des Musikvereins Harmonie Bräunlingen</title>
<meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1">
</head>
<body bgcolor="#FFF8E7">
<h1>Gästebuch</h1>
<p>Bisher <? echo $anzahl; ?> Einträge. Schön, dass Sie vorbeischauen!</p>
<?
if ($_POST['name'] != "" && $_POST['text'] != "") {
    $zeile = time() . "|" . strip_tags($_POST['name']) . "|" . str_replace("\n", "<br>", strip_tags($_POST['text'])) . "\n";
    $f = fopen("daten/gaestebuch.txt", "a");
    fputs($f, $zeile);
    fclose($f);
    echo "<p class=\"danke\">Vielen Dank für Ihren Eintrag, " . htmlentities($_POST['name']) . "!</p>";
}
?>
<table width="100%" border="0" cellpadding="4">
<?
for ($i = ($seite - 1) * $proSeite; $i < min($anzahl, $seite * $proSeite); $i++) {
    list($zeit, $name, $text) = explode("|", trim($eintraege[$i]));
?>
<tr bgcolor="<? echo ($i % 2) ? "#F5E6C8" : "#FFFFFF"; ?>">
  <td width="25%" valign="top"><b><? echo $name; ?></b><br><small><? echo date("d.m.Y H:i", $zeit); ?></small></td>
  <td valign="top"><? echo $text; ?></td>
</tr>
<? } ?>
</table>
<p>Seite: <? for ($s = 1; $s <= ceil($anzahl / $proSeite); $s++) { ?>
<a href="gaestebuch.php?seite=<?=$s?>"<? if ($s == $seite) echo ' class="aktiv"'; ?>><?=$s?></a>
<? } ?></p>
<h2>Neuer Eintrag</h2>
<form method="post" action="<? echo $PHP_SELF; ?>">
Name: <input type="text" name="name" size="30" value="<?=htmlentities($_POST['name'])?>"><br>
<textarea name="text" rows="6" cols="50"><? if (isset($_POST['text'])) echo htmlentities($_POST['text']); ?></textarea><br>
<input type="submit" value="Eintragen">
</form>
<?php
$html = <<<HTML
<p class="fuss">Musikverein Harmonie e.V. &middot; Probe jeden Donnerstag, 20 Uhr, im Bürgerhaus</p>
<!-- im Heredoc: <b>kein echtes Markup für PHP</b> -->
HTML;
echo $html;
?>
<p>Gruß vom Vorstand – Größe zählt nicht, Herz schon.</p>
</body>
</html>
