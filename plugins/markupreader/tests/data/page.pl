my $text = "Hallo Welt";
print $text;
