[//lasso
  // Katalogseite der Buchhandlung – Lasso 8
  var: 'seite' = (integer: (action_param: 'seite'));
  if: $seite < 1; $seite = 1; /if;
  var: 'proSeite' = 20;
]<html>
<head>
<title>[encode_html: (action_param: 'rubrik')] – Buchhandlung Schwarz &amp; Weiß</title>
<meta http-equiv="Content-Type" content="text/html; charset=utf-8">
<link rel="stylesheet" href="/css/buch.css">
</head>
<body>
<h1>Unser Katalog: [action_param: 'rubrik']</h1>
<p>Sie suchen ein bestimmtes Buch? Nutzen Sie die <a href="suche.lasso?von=[response_filepath]">Suche</a> oder stöbern Sie hier.</p>
[inline: -database='buchhandlung', -table='titel', -keyvalue=(action_param: 'rubrik'),
  'rubrik'=(action_param: 'rubrik'), -sortfield='autor', -maxrecords=$proSeite,
  -skiprecords=(($seite - 1) * $proSeite), -search]
<p class="treffer">[found_count] Titel gefunden, Seite [$seite] von [math_ceil: (found_count / $proSeite)].</p>
<table class="katalog" border="0" cellpadding="4">
<tr><th>Autor</th><th>Titel</th><th>Verlag</th><th>Preis</th></tr>
[records]
<tr class="[if: (loop_count) % 2 == 0]gerade[else]ungerade[/if]">
  <td>[field: 'autor']</td>
  <td><a href="titel.lasso?isbn=[field: 'isbn', -encodeurl]" title="[field: 'titel', -encodehtml]">[field: 'titel']</a>
      [if: (field: 'neu') == 'ja']<span class="neu">Neu!</span>[/if]</td>
  <td>[field: 'verlag']</td>
  <td class="preis">[string_replace: (string: (field: 'preis')), -find='.', -replace=','] €</td>
</tr>
[/records]
</table>
[/inline]
<p>Hinweis: Preise laut Buchpreisbindung. Wir bestellen jedes lieferbare Buch bis zum nächsten Morgen – "auch [in Klammern] geschriebene Titel".</p>
<p>Ein Zitat mit "eckigen [Klammern] in Anführungszeichen" bleibt Text, danach zählt [date_format: (date), -format='%d.%m.%Y'] wieder.</p>
<server>
  // Server-Element: Lasso-Code in Tag-Form
  var: 'besuche' = (integer: (cookie: 'besuche')) + 1;
  cookie_set: 'besuche' = $besuche, -expires=(60 * 24 * 30);
  if: $besuche > 3;
    '<p class="stammkunde">Schön, dass Sie wieder da sind!</p>';
  /if;
</server>
<p>Öffnungszeiten: Mo–Fr 9–19 Uhr, Sa 9–16 Uhr · Tel. 0761 292 17 40</p>
<?lassoscript
  // Alternative Schreibweise für einen Block
  local: 'jahr' = (date_getyear: (date));
  '<p class="copy">&copy; ' + #jahr + ' Buchhandlung Schwarz &amp; Weiß</p>';
?>
[include: '/inc/fuss.lasso']
</body>
</html>
