<html><body><?php echo $x; ?><p>Hallo Welt</p></body></html>
