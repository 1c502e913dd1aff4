<?php echo '<?xml version="1.0" encoding="utf-8"?>'; ?>
<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>Anmeldung – Redaktionssystem</title></head>
<body>
<?php
$fehler = [];
if ($_SERVER['REQUEST_METHOD'] === 'POST') {
    if (strlen($_POST['benutzer'] ?? '') < 3) $fehler[] = 'Benutzername zu kurz';
    if (($_POST['passwort'] ?? '') === '') $fehler[] = 'Passwort fehlt';
    if (!$fehler && pruefe_login($_POST['benutzer'], $_POST['passwort'])) {
        header('Location: /admin/');
        exit;
    } elseif (!$fehler) {
        $fehler[] = 'Benutzername oder Passwort falsch';
        sleep(2); // Brute-Force bremsen
    }
}
?>
<div class="login">
<h1>Anmeldung</h1>
<?php if ($fehler): ?>
<ul class="fehler"><?php foreach ($fehler as $f) { echo "<li>" . htmlspecialchars($f) . "</li>"; } ?></ul>
<?php endif; ?>
<form method="post" action="<?= htmlspecialchars($_SERVER['PHP_SELF']) ?>" autocomplete="off">
  <p><label>Benutzer <input name="benutzer" value="<?= htmlspecialchars($_POST['benutzer'] ?? '') ?>" required></label></p>
  <p><label>Passwort <input type="password" name="passwort" required></label></p>
  <p><label><input type="checkbox" name="merken" <?php if (!empty($_COOKIE['merken'])) { ?>checked<?php } ?>> Angemeldet bleiben</label></p>
  <p><button>Anmelden</button> <a href="passwort-vergessen.php?von=<?= urlencode($_SERVER['REQUEST_URI']) ?>&amp;t=<?= time() ?>">Passwort vergessen?</a></p>
</form>
<p class="info">Sie sind nicht angemeldet. Letzter Zugriff von <?php echo $_SERVER['REMOTE_ADDR'] ?? '?'; ?> – Zeitzone Europe/Berlin.</p>
<?php
  // ein Block, der die Seite beendet, ohne "?>" am Schluss: das ist in PHP erlaubt
  $log->info('Login-Seite angezeigt');
