<%@ page contentType="text/html; charset=windows-1252" %>
<%@ taglib prefix="c" uri="http://java.sun.com/jsp/jstl/core" %>
<jsp:useBean id="kalender" class="sitorama.Werkstattkalender" scope="request" />
<!DOCTYPE html>
<html lang="de">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">
<title>Freie Werkstatttermine – Radhaus Sitorama</title>
<link rel="stylesheet" href="stil.css">
</head>
<body>
<h1>Freie Werkstatttermine</h1>
<p>Die folgenden Termine sind noch frei. Bitte melden Sie sich telefonisch oder über das Kontaktformular.</p>
<table border="1">
<tr><th>Tag</th><th>Uhrzeit</th><th>Bemerkung</th></tr>
<c:forEach var="termin" items="${kalender.freieTermine}" varStatus="stand">
<tr><td><%= ((sitorama.Termin) pageContext.getAttribute("termin")).getTag() %></td><td>${termin.uhrzeit}</td><td>Großer Check möglich</td></tr>
</c:forEach>
</table>
<p>Für kleine Reparaturen brauchen Sie keinen Termin: Kommen Sie einfach während der Öffnungszeiten vorbei.</p>
<p><a href="werkstatt.html">Zurück zur Werkstatt</a></p>
</body>
</html>
