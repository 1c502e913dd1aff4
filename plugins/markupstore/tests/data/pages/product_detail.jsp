<%@ page language="java" contentType="text/html; charset=UTF-8" pageEncoding="UTF-8" %>
<%@ page import="java.util.*, java.text.NumberFormat, de.sonnenhalde.shop.*" %>
<%@ taglib prefix="c" uri="http://java.sun.com/jsp/jstl/core" %>
<%@ taglib prefix="fmt" uri="http://java.sun.com/jsp/jstl/fmt" %>
<%@ taglib uri="http://struts.apache.org/tags-html" prefix="html" %>
<jsp:useBean id="produkt" class="de.sonnenhalde.shop.Produkt" scope="request" />
<jsp:useBean id="warenkorb" class="de.sonnenhalde.shop.Warenkorb" scope="session">
  <jsp:setProperty name="warenkorb" property="waehrung" value="EUR" />
</jsp:useBean>
<%!
  private static final NumberFormat PREIS = NumberFormat.getCurrencyInstance(Locale.GERMANY);
  private String preis(double p) { return PREIS.format(p); }
%>
<%
  String sku = request.getParameter("sku");
  if (sku == null || !sku.matches("[0-9]{5}")) {
    response.sendError(404, "Kein Produkt");
    return;
  }
  List<Bewertung> bewertungen = produkt.getBewertungen();
  int sterne = 0;
  for (Bewertung b : bewertungen) { sterne += b.getSterne(); }
  double schnitt = bewertungen.isEmpty() ? 0 : (double) sterne / bewertungen.size();
%>
<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="UTF-8">
<title><jsp:getProperty name="produkt" property="name" /> – Hofladen Sonnenhalde</title>
<link rel="stylesheet" href="<%= request.getContextPath() %>/css/shop.css">
</head>
<body>
<jsp:include page="/WEB-INF/jsp/kopf.jsp">
  <jsp:param name="aktiv" value="produkte" />
</jsp:include>
<div class="produkt" id="p<%= sku %>">
  <h1><c:out value="${produkt.name}" /></h1>
  <img src="<%= request.getContextPath() %>/img/p/<%= sku %>-gross.jpg" alt="<c:out value='${produkt.name}'/>" width="480" height="480">
  <p class="preis"><%= preis(produkt.getPreis()) %> <span class="einheit">/ <jsp:getProperty name="produkt" property="einheit" /></span></p>
  <p class="grundpreis">Grundpreis: <fmt:formatNumber value="${produkt.grundpreis}" type="currency" currencySymbol="€" /> je kg</p>
  <c:choose>
    <c:when test="${produkt.bestand > 10}"><p class="bestand gruen">Sofort lieferbar</p></c:when>
    <c:when test="${produkt.bestand > 0}"><p class="bestand gelb">Nur noch ${produkt.bestand} Stück</p></c:when>
    <c:otherwise><p class="bestand rot">Zurzeit ausverkauft – <a href="benachrichtigen.jsp?sku=<%= sku %>&amp;m=1">benachrichtigen</a></p></c:otherwise>
  </c:choose>
  <html:form action="/warenkorb/hinzu" method="post" styleClass="kaufen" styleId="kaufform">
    <html:hidden property="sku" value="<%= sku %>" />
    <html:text property="menge" size="2" maxlength="2" styleClass="menge" value="1" />
    <html:submit styleClass="button" value="In den Warenkorb" />
  </html:form>
  <h2>Beschreibung</h2>
  <div class="text"><%= produkt.getBeschreibungHtml() %></div>
  <h2>Bewertungen (<%= bewertungen.size() %>, Ø <%= String.format(Locale.GERMANY, "%.1f", schnitt) %>)</h2>
  <c:forEach var="b" items="${produkt.bewertungen}" varStatus="status" begin="0" end="9">
    <div class="bewertung ${status.index % 2 == 0 ? 'gerade' : 'ungerade'}">
      <p class="sterne"><c:forEach begin="1" end="${b.sterne}">★</c:forEach></p>
      <p><c:out value="${b.text}" escapeXml="true" /></p>
      <p class="autor">— <c:out value="${b.autor}" />, <fmt:formatDate value="${b.datum}" pattern="dd.MM.yyyy" /></p>
    </div>
  </c:forEach>
  <c:if test="${empty produkt.bewertungen}"><p>Noch keine Bewertungen. Schreiben Sie die erste!</p></c:if>
  <%-- JSP-Kommentar: wird nicht ausgeliefert, darf <b>Markup</b> und %> nicht enthalten --%>
  <% if (warenkorb.enthaelt(sku)) { %>
    <p class="im-korb">Bereits <%= warenkorb.menge(sku) %>× im Warenkorb.</p>
  <% } else { %>
    <p class="im-korb leer">Noch nicht im Warenkorb.</p>
  <% } %>
</div>
<jsp:include page="/WEB-INF/jsp/fuss.jsp" flush="true" />
</body>
</html>
