<%@ page contentType="text/html; charset=Shift_JIS" %>
<%@ page import="java.util.*" %>
<%String shop = "自転車屋";
	int count = 3;%>
<html>
<head><title>日本語の案内</title></head>
<body>
<h1><%= shop %>へようこそ</h1>
<p>営業時間は午前9時から午後6時までです。</p>
<%Integer.parseInt("1");%>
<%	String sep = "a	b"; // タブを含む文字列
	for (int i = 0; i < count; i++) { %>
<p>番号 <%= i %>: 在庫あり</p>
<%	} %>
<p title="a&lt;%b">価格は円(&yen;)で表示します。パス: C:\店\在庫</p>
</body>
</html>
