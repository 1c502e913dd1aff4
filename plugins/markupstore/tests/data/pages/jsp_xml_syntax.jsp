<jsp:root xmlns:jsp="http://java.sun.com/JSP/Page" xmlns:c="http://java.sun.com/jsp/jstl/core" version="2.0">
<jsp:directive.page contentType="text/html; charset=UTF-8" pageEncoding="UTF-8"/>
<jsp:directive.page import="java.util.*"/>
<jsp:declaration>
  private int zaehler = 0; // wird bei jedem Aufruf erhöht
</jsp:declaration>
<jsp:scriptlet>
  // ein Kommentar, der bis zum Zeilenende reicht: x < y
  zaehler++;
  String gruss = "Grüß Gott";
</jsp:scriptlet>
<html>
<body>
<h1>Aufruf Nr. <jsp:expression>zaehler</jsp:expression></h1>
<p>Suche nach: <c:out value="${fn:escapeXml(param["q"])}" default="nichts"/></p>
<input type="text" name="q" value="#{suche.begriffe['de']}" title="a&lt;%b"/>
<jsp:text><![CDATA[<p>Ein Absatz in CDATA mit > und < und & ]]></jsp:text>
<script type="text/javascript">
//<![CDATA[
	if (a > b && c < d) { zeige("</p>"); }
//]]>
</script>
</body>
</html>
</jsp:root>
