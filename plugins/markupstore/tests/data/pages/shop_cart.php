<?php
/* Warenkorb-Ansicht – erwartet $_SESSION['korb'] als Liste von [sku => menge] */
declare(strict_types=1);
session_start();
require_once __DIR__ . '/lib/db.php';
require_once __DIR__ . '/lib/format.php';

$korb = $_SESSION['korb'] ?? [];
$artikel = [];
$summe = 0.0;
if ($korb) {
    $platz = implode(',', array_fill(0, count($korb), '?'));
    $stmt = $db->prepare("SELECT sku, name, preis, einheit FROM artikel WHERE sku IN ($platz)");
    $stmt->execute(array_keys($korb));
    foreach ($stmt->fetchAll(PDO::FETCH_ASSOC) as $a) {
        $a['menge'] = (int)$korb[$a['sku']];
        $a['zeile'] = $a['menge'] * (float)$a['preis'];
        $summe += $a['zeile'];
        $artikel[] = $a;
    }
}
$versand = ($summe >= 60 || $summe == 0) ? 0.0 : 4.90;
function euro(float $x): string { return number_format($x, 2, ',', '.') . "\u{00A0}€"; }
?><!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<title>Warenkorb (<?= count($artikel) ?>) – Hofladen Sonnenhalde</title>
<link rel="stylesheet" href="/shop.css?v=<?php echo filemtime('shop.css'); ?>">
</head>
<body class="<?php echo $artikel ? 'voll' : 'leer'; ?>">
<h1>Ihr Warenkorb</h1>
<?php if (!$artikel): ?>
  <p class="hinweis">Ihr Warenkorb ist leer. <a href="/kategorie/alle/">Weiter einkaufen →</a></p>
<?php else: ?>
<form action="/warenkorb/aktualisieren.php" method="post">
<input type="hidden" name="token" value="<?php echo htmlspecialchars($_SESSION['token'], ENT_QUOTES); ?>">
<table class="korb">
<thead><tr><th>Artikel</th><th>Einheit</th><th>Menge</th><th>Einzelpreis</th><th>Summe</th><th></th></tr></thead>
<tbody>
<?php foreach ($artikel as $i => $a): ?>
<tr class="<?= $i % 2 ? 'ungerade' : 'gerade' ?>">
  <td><a href="/produkt/<?= (int)$a['sku'] ?>/"><?= htmlspecialchars($a['name']) ?></a></td>
  <td><?= htmlspecialchars($a['einheit']) ?></td>
  <td><input type="number" name="menge[<?= (int)$a['sku'] ?>]" value="<?= $a['menge'] ?>" min="0" max="99"></td>
  <td class="zahl"><?= euro((float)$a['preis']) ?></td>
  <td class="zahl"><?= euro($a['zeile']) ?></td>
  <td><button type="submit" name="entfernen" value="<?= (int)$a['sku'] ?>" title="Entfernen">&times;</button></td>
</tr>
<?php endforeach; ?>
</tbody>
<tfoot>
<tr><td colspan="4">Zwischensumme</td><td class="zahl"><?= euro($summe) ?></td><td></td></tr>
<tr><td colspan="4">Versand <?php if ($versand == 0): ?>(frei ab 60&nbsp;€)<?php endif; ?></td><td class="zahl"><?= euro($versand) ?></td><td></td></tr>
<tr class="gesamt"><td colspan="4"><strong>Gesamt inkl. MwSt.</strong></td><td class="zahl"><strong><?= euro($summe + $versand) ?></strong></td><td></td></tr>
</tfoot>
</table>
<p><button type="submit" name="aktion" value="aktualisieren">Aktualisieren</button>
   <a class="button" href="/kasse/" <?php if ($summe < 5) echo 'aria-disabled="true" onclick="return false"'; ?>>Zur Kasse</a></p>
</form>
<?php endif; ?>
<?php if ($summe > 0 && $summe < 60): ?>
<p class="tipp">Noch <?= euro(60 - $summe) ?> bis zum kostenlosen Versand!</p>
<?php endif ?>
<p><small>Preise inkl. MwSt. <?php /* Kommentar mit ?> im Kommentar */ ?> Stand: <?php echo date('d.m.Y'); ?></small></p>
<script>
  var summe = <?php echo json_encode($summe); ?>;
  if (summe > 0 && summe < 60) { document.title = "(" + <?= count($artikel) ?> + ") " + document.title; }
</script>
</body>
</html>
