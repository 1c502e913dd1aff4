<%@ Language=VBScript CodePage=1252 %>
<% Option Explicit %>
<!--#include file="inc/verbindung.asp" -->
<!--#include virtual="/inc/funktionen.asp" -->
<%
  Dim rs, sql, seite, proSeite, kategorie
  seite = CInt("0" & Request.QueryString("seite"))
  If seite < 1 Then seite = 1
  proSeite = 15
  kategorie = Replace(Request.QueryString("kat"), "'", "''")
  sql = "SELECT id, titel, datum, anriss, kategorie FROM meldungen"
  If kategorie <> "" Then sql = sql & " WHERE kategorie = '" & kategorie & "'"
  sql = sql & " ORDER BY datum DESC"
  Set rs = Server.CreateObject("ADODB.Recordset")
  rs.PageSize = proSeite
  rs.Open sql, conn, 3, 1
%>
<html>
<head>
<title>Pressemitteilungen – Stadtwerke Emmendingen</title>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">
<link rel="stylesheet" type="text/css" href="/css/stadtwerke.css">
</head>
<body>
<table width="760" border="0" cellspacing="0" cellpadding="0" align="center">
<tr><td colspan="2"><img src="/img/kopf.jpg" width="760" height="110" alt="Stadtwerke Emmendingen"></td></tr>
<tr>
<td width="180" valign="top" class="navi">
  <a href="default.asp">Startseite</a><br>
  <a href="strom.asp">Strom</a><br>
  <a href="gas.asp">Erdgas</a><br>
  <a href="wasser.asp">Trinkwasser</a><br>
  <a href="baeder.asp">Bäder</a><br>
  <a href="presse.asp" class="aktiv">Presse</a><br>
</td>
<td width="580" valign="top" class="inhalt">
<h1>Pressemitteilungen<% If kategorie <> "" Then Response.Write(": " & Server.HTMLEncode(kategorie)) %></h1>
<% If rs.EOF Then %>
  <p>Keine Meldungen gefunden.</p>
<% Else
     rs.AbsolutePage = seite
     Dim n : n = 0
     Do While Not rs.EOF And n < proSeite %>
  <div class="meldung">
    <p class="datum"><%= FormatDateTime(rs("datum"), 2) %> · <a href="presse.asp?kat=<%= Server.URLEncode(rs("kategorie")) %>"><%= rs("kategorie") %></a></p>
    <h2><a href="meldung.asp?id=<%= rs("id") %>"><%= Server.HTMLEncode(rs("titel")) %></a></h2>
    <p><%= rs("anriss") %> <a href="meldung.asp?id=<%= rs("id") %>">mehr&nbsp;&raquo;</a></p>
  </div>
<%     n = n + 1
       rs.MoveNext
     Loop
   End If %>
<p class="seiten">Seite <%= seite %> von <%= rs.PageCount %>:
<% Dim s : For s = 1 To rs.PageCount %>
  <a href="presse.asp?seite=<%= s %>&kat=<%= Server.URLEncode(kategorie) %>"<% If s = seite Then %> class="aktiv"<% End If %>><%= s %></a>
<% Next %></p>
<h2>Aktuelle Preise</h2>
<table class="preise" border="1" cellpadding="3">
<tr><th>Tarif</th><th>Arbeitspreis</th><th>Grundpreis/Monat</th></tr>
<tr><td>Strom Basis</td><td>32,45 ct/kWh</td><td>11,90 €</td></tr>
<tr><td>Strom Öko</td><td>33,95 ct/kWh</td><td>11,90 €</td></tr>
<tr><td>Erdgas Komfort</td><td>10,12 ct/kWh</td><td>14,50 €</td></tr>
<tr><td>Trinkwasser</td><td>2,31 €/m³</td><td>8,20 €</td></tr>
</table>
<p>Pressekontakt: Frau Dörflinger, Tel. 07641 9330-112, <a href="mailto:presse@sw-em.example">presse@sw-em.example</a></p>
</td>
</tr>
</table>
<%
  rs.Close
  Set rs = Nothing
  conn.Close
%>
</body>
</html>
