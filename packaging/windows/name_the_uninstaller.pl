#!/usr/bin/perl
# Gives the uninstaller its own description. NSIS makes the uninstaller from
# the installer's own program, version information included, so its
# FileDescription reads "... installer  " (padded to the length of
# "uninstaller"); the installer's script runs this on the uninstaller
# (!uninstfinalize) to make it "... uninstaller" in place, and then sets the
# integrity check NSIS keeps in the file's last four bytes: the CRC-32 of
# everything after the first 512 bytes (the program's headers) up to them.
#
#   perl name_the_uninstaller.pl UNINSTALLER.exe
use strict;
use warnings;
use Compress::Zlib qw(crc32);

my $file = shift or die "usage: $0 UNINSTALLER.exe\n";
open(my $in, '<:raw', $file) or die "$file: $!\n";
my $exe = do { local $/; <$in> };
close($in);

my $headers = 512;
my $checked = sub { substr($_[0], $headers, length($_[0]) - $headers - 4) };
my $stored = unpack('V', substr($exe, -4));
crc32($checked->($exe)) == $stored
  or die "$file: its integrity check is not the CRC-32 this script knows\n";

my $utf16 = sub { join('', map { "$_\0" } split(//, $_[0])) };
my ($from, $to) = ($utf16->("installer  \0"), $utf16->("uninstaller\0"));
my $found = () = $exe =~ /\Q$from\E/g;
$found == 1 or die "$file: the description \"... installer  \" is there $found times, not once\n";
$exe =~ s/\Q$from\E/$to/;
substr($exe, -4) = pack('V', crc32($checked->($exe)));

open(my $out, '>:raw', $file) or die "$file: $!\n";
print $out $exe or die "$file: $!\n";
close($out) or die "$file: $!\n";
