<%@ page contentType="text/html;charset=ISO-8859-1" %>
<%@ taglib prefix="c" uri="http://java.sun.com/jsp/jstl/core" %>
<% int i = 0; String kunde = (String) session.getAttribute("kunde"); %>
<html>
<head>
<title>Meine Bestellungen</title>
<meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1">
</head>
<body>
<h1>Bestellübersicht für <%= kunde != null ? kunde : "Gast" %></h1>
<c:if test="${param.storniert == '1'}"><p class="meldung">Ihre Bestellung wurde storniert. Der Betrag wird innerhalb von 5 Tagen erstattet.</p></c:if>
<table border="1" cellspacing="0" cellpadding="4" width="90%">
  <tr><th>Bestellnummer</th><th>Datum</th><th>Betrag</th><th>Status</th></tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04711">2024-04711</a></td>
    <td>01.01.2024</td>
    <td class="zahl">5,00 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04712">2024-04712</a></td>
    <td>08.02.2024</td>
    <td class="zahl">18,37 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04713">2024-04713</a></td>
    <td>15.03.2024</td>
    <td class="zahl">31,74 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04714">2024-04714</a></td>
    <td>22.04.2024</td>
    <td class="zahl">45,11 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04715">2024-04715</a></td>
    <td>01.05.2024</td>
    <td class="zahl">58,48 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04716">2024-04716</a></td>
    <td>08.06.2024</td>
    <td class="zahl">71,85 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04717">2024-04717</a></td>
    <td>15.07.2024</td>
    <td class="zahl">85,22 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04718">2024-04718</a></td>
    <td>22.08.2024</td>
    <td class="zahl">98,59 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04719">2024-04719</a></td>
    <td>01.09.2024</td>
    <td class="zahl">111,96 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04720">2024-04720</a></td>
    <td>08.10.2024</td>
    <td class="zahl">125,33 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04721">2024-04721</a></td>
    <td>15.11.2024</td>
    <td class="zahl">138,70 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04722">2024-04722</a></td>
    <td>22.12.2024</td>
    <td class="zahl">152,07 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04723">2024-04723</a></td>
    <td>01.01.2024</td>
    <td class="zahl">165,44 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04724">2024-04724</a></td>
    <td>08.02.2024</td>
    <td class="zahl">178,81 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04725">2024-04725</a></td>
    <td>15.03.2024</td>
    <td class="zahl">192,18 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04726">2024-04726</a></td>
    <td>22.04.2024</td>
    <td class="zahl">5,55 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04727">2024-04727</a></td>
    <td>01.05.2024</td>
    <td class="zahl">18,92 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04728">2024-04728</a></td>
    <td>08.06.2024</td>
    <td class="zahl">32,29 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04729">2024-04729</a></td>
    <td>15.07.2024</td>
    <td class="zahl">45,66 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04730">2024-04730</a></td>
    <td>22.08.2024</td>
    <td class="zahl">59,03 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04731">2024-04731</a></td>
    <td>01.09.2024</td>
    <td class="zahl">72,40 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04732">2024-04732</a></td>
    <td>08.10.2024</td>
    <td class="zahl">85,77 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04733">2024-04733</a></td>
    <td>15.11.2024</td>
    <td class="zahl">99,14 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04734">2024-04734</a></td>
    <td>22.12.2024</td>
    <td class="zahl">112,51 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04735">2024-04735</a></td>
    <td>01.01.2024</td>
    <td class="zahl">125,88 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04736">2024-04736</a></td>
    <td>08.02.2024</td>
    <td class="zahl">139,25 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04737">2024-04737</a></td>
    <td>15.03.2024</td>
    <td class="zahl">152,62 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04738">2024-04738</a></td>
    <td>22.04.2024</td>
    <td class="zahl">165,99 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04739">2024-04739</a></td>
    <td>01.05.2024</td>
    <td class="zahl">179,36 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04740">2024-04740</a></td>
    <td>08.06.2024</td>
    <td class="zahl">192,73 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04741">2024-04741</a></td>
    <td>15.07.2024</td>
    <td class="zahl">6,10 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04742">2024-04742</a></td>
    <td>22.08.2024</td>
    <td class="zahl">19,47 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04743">2024-04743</a></td>
    <td>01.09.2024</td>
    <td class="zahl">32,84 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04744">2024-04744</a></td>
    <td>08.10.2024</td>
    <td class="zahl">46,21 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04745">2024-04745</a></td>
    <td>15.11.2024</td>
    <td class="zahl">59,58 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04746">2024-04746</a></td>
    <td>22.12.2024</td>
    <td class="zahl">72,95 €</td>
    <td>storniert</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04747">2024-04747</a></td>
    <td>01.01.2024</td>
    <td class="zahl">86,32 €</td>
    <td>versandt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04748">2024-04748</a></td>
    <td>08.02.2024</td>
    <td class="zahl">99,69 €</td>
    <td>in Bearbeitung</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04749">2024-04749</a></td>
    <td>15.03.2024</td>
    <td class="zahl">113,06 €</td>
    <td>zugestellt</td>
  </tr>
  <tr class="<%= (i++ % 2 == 0) ? "gerade" : "ungerade" %>">
    <td><a href="bestellung.jsp?nr=2024-04750">2024-04750</a></td>
    <td>22.04.2024</td>
    <td class="zahl">126,43 €</td>
    <td>storniert</td>
  </tr>
</table>
<p>Summe aller Bestellungen: <%= String.format("%.2f", summe) %> €
<% if (i > 30) { %> &ndash; <a href="archiv.jsp?ab=<%= i %>">ältere Bestellungen</a><% } %></p>
<jsp:forward page="/login.jsp"><jsp:param name="grund" value="abgelaufen"/></jsp:forward>
<%-- unvollständiger Ausdruck am Ende --%>
<p>Stand: <%= new java.util.Date() %></p>
</body>
</html>
