<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">
<title>Mitgliederbereich – Kanuclub Rheinau</title>
</head>
<body>
[var: 'angemeldet' = (session_id: -name='kcr') != '']
[if: !$angemeldet]
  <p>Bitte <a href="login.lasso?ziel=[response_filepath]&amp;grund=mitglieder">melden Sie sich an</a>.</p>
  [abort]
[/if]
<h1>Willkommen, [client_username]!</h1>
<form action="mitglieder.lasso" method="post">
  <input type="text" name="suche" value="[action_param: 'suche']" size="30">
  <select name="abteilung">
    <option value="alle"[if: (action_param: 'abteilung') == 'alle'] selected[/if]>alle Abteilungen</option>
    <option value="wandern"[if: (action_param: 'abteilung') == 'wandern'] selected[/if]>Wanderfahrer</option>
    <option value="slalom"[if: (action_param: 'abteilung') == 'slalom'] selected[/if]>Slalom</option>
    <option value="jugend"[if: (action_param: 'abteilung') == 'jugend'] selected[/if]>Jugend</option>
  </select>
  <input type="submit" value="Suchen">
</form>
<table border="1" cellspacing="0">
<tr><th>Name</th><th>Abteilung</th><th>Boot</th><th>Telefon</th></tr>
[inline: -database='kcr', -table='mitglieder', 'name'=(action_param: 'suche'), -op='bw', -findall]
[records]
<tr><td>[field: 'nachname'], [field: 'vorname']</td><td>[field: 'abteilung']</td>
<td>[select: (field: 'boot')][case: 'K1']Kajak Einer[case: 'C2']Canadier Zweier[case]–[/select]</td>
<td>[if: (field: 'tel_freigabe') == 'ja'][field: 'telefon'][else]<i>nicht freigegeben</i>[/if]</td></tr>
[/records]
[/inline]
</table>
<p>Nächste Termine: Anpaddeln am 14. April · Rheinfahrt Basel–Breisach am 8. Juni · Vereinsfest "[Sommer 2024]" am 20. Juli.</p>
<p>Beitrag 2024: Erwachsene 120 €, Jugendliche 60 €, Bootsplatz 45 € – fällig zum 1. März.</p>
<p>Offene Klammer am Zeilenende ohne Schluss [field: 'offen'
<p>und eine schließende ohne Anfang ] im Text.</p>
<server>
  log: '/var/log/kcr/zugriffe.log'; (date) + ' ' + (client_ip) + '\n'; /log;
<p>Server-Element, das nie geschlossen wird – der Rest gehört dazu.</p>
</body>
</html>
