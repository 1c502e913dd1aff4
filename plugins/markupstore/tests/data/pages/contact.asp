<%@ Language="VBScript" %>
<%
Dim gesendet, fehler, name, mail, text
gesendet = False
If Request.Form("absenden") <> "" Then
  name = Trim(Request.Form("name"))
  mail = Trim(Request.Form("mail"))
  text = Trim(Request.Form("text"))
  If name = "" Then fehler = fehler & "<li>Bitte geben Sie Ihren Namen an.</li>"
  If InStr(mail, "@") < 2 Then fehler = fehler & "<li>Die E-Mail-Adresse ist ungültig.</li>"
  If Len(text) < 10 Then fehler = fehler & "<li>Die Nachricht ist zu kurz (mindestens 10 Zeichen).</li>"
  If fehler = "" Then
    Dim m : Set m = Server.CreateObject("CDO.Message")
    m.To = "info@sw-em.example" : m.From = mail
    m.Subject = "Kontaktformular: " & name
    m.TextBody = text
    m.Send
    gesendet = True
  End If
End If
%>
<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>Kontakt – Stadtwerke</title></head>
<body>
<h1>Kontakt</h1>
<% If gesendet Then %>
<p class="ok">Danke, <%= Server.HTMLEncode(name) %>! Wir antworten innerhalb von 3 Werktagen.</p>
<% Else %>
<% If fehler <> "" Then Response.Write "<ul class=""fehler"">" & fehler & "</ul>" %>
<form method="post" action="kontakt.asp">
<p>Name:<br><input name="name" size="40" value="<%= Server.HTMLEncode(name) %>"></p>
<p>E-Mail:<br><input name="mail" size="40" value="<%= Server.HTMLEncode(mail) %>"></p>
<p>Anliegen:<br>
<select name="anliegen">
<option value="rechnung"<% If Request.Form("anliegen") = "rechnung" Then Response.Write " selected" %>>Rechnung &amp; Abschlag</option>
<option value="umzug"<% If Request.Form("anliegen") = "umzug" Then Response.Write " selected" %>>Umzug / Zählerstand</option>
<option value="stoerung">Störung melden</option>
</select></p>
<p>Nachricht:<br><textarea name="text" rows="8" cols="60"><%= Server.HTMLEncode(text) %></textarea></p>
<p><input type="submit" name="absenden" value="Absenden"></p>
</form>
<% End If %>
<p>Störungsdienst rund um die Uhr: <b>07641 9330-0</b> &ndash; bei Gasgeruch sofort anrufen!</p>
<%
' Ein Block, der nie geschlossen wird: der Rest der Datei gehört zum Server-Code
Response.Write "<p>Seitenende</p>"
