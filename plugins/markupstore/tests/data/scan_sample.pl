#!/usr/bin/perl
# Grüße
print "Hallo, Welt!\n";	# Gruß
