<?php
  $name = isset($_GET['name']) ? htmlspecialchars($_GET['name']) : 'гость';
?>
<html>
<head>
<meta charset="windows-1251">
<title>Привет - велосипедная мастерская</title>
</head>
<body>
<p>Привет, <?= $name ?>! Добро пожаловать в нашу мастерскую.</p>
<p>Сегодня <?php echo date('d.m.Y'); ?> мы работаем до 18:00.</p>
<form action="zakaz.php" method="post">
<label for="kol">Количество:</label> <input type="text" name="kol" id="kol" value="1" size="3"> шт.
<select name="cvet"><option value="r">красный</option><option value="s">синий</option></select>
<input type="submit" value="Заказать">
</form>
<?PHP if ($name === 'гость') { ?>
<p>Пожалуйста, <a href="vhod.php">войдите</a>.</p>
<?PHP } ?>
</body>
</html>
