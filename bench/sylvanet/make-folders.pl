#!/usr/bin/perl
# Makes the benchmark's folders from the Linux side, with the attributes Wine would store
# (read-only as a file without write bits, hidden and system in the user.DOSATTRIB extended
# attribute, written by one setfattr --restore), in seconds where Wine takes minutes.
# Usage: make-folders.pl FOLDER. Each folder is made once; "NAME.done" beside it says so.
use strict;
use warnings;

my $root = shift or die "usage: make-folders.pl FOLDER\n";
mkdir $root;
my @dosattrib;    # [path, value] for setfattr

sub touch {
    my ($path) = @_;
    open(my $file, '>', $path) or die "make-folders: $path: $!\n";
    close $file;
}

# Makes the folder NAME with the given maker unless an earlier run did.
sub once {
    my ($name, $make) = @_;
    return if -e "$root/$name.done";
    $make->("$root/$name");
    touch("$root/$name.done");
}

# Files with a mix of extensions; every tenth hidden, every tenth read-only, one in fifty system.
sub files {
    my ($folder, $count) = @_;
    mkdir $folder;
    my @extensions = ('.txt', '.cpp', '.h', '.md', '.dat', '');
    for my $i (0 .. $count - 1) {
        my $path = sprintf('%s/item-%06d%s', $folder, $i, $extensions[$i % 6]);
        touch($path);
        chmod 0444, $path if $i % 10 == 7;
        my $bits = ($i % 10 == 3 ? 0x2 : 0) | ($i % 50 == 11 ? 0x4 : 0);
        push @dosattrib, [$path, sprintf('0x%x', $bits)] if $bits;
    }
}

sub folders {
    my ($folder, $count) = @_;
    mkdir $folder;
    mkdir sprintf('%s/folder-%04d', $folder, $_) for 0 .. $count - 1;
}

# Four subfolders and four files in every folder, five levels of folders below the top.
sub tree {
    my ($folder, $level) = @_;
    mkdir $folder;
    touch("$folder/note-$_.txt") for 0 .. 3;
    return if $level == 5;
    tree("$folder/level$level-$_", $level + 1) for 0 .. 3;
}

for my $count (1000, 10000, 100000) {
    once("files-$count", sub { files($_[0], $count) });
}
for my $count (0, 20, 500, 5000) {
    once("folders-$count", sub { folders($_[0], $count) });
}
once('tree-5', sub { tree($_[0], 0) });

if (@dosattrib) {
    open(my $dump, '|-', 'setfattr', '--restore=-') or die "make-folders: setfattr: $!\n";
    print $dump "# file: $_->[0]\nuser.DOSATTRIB=\"$_->[1]\"\n\n" for @dosattrib;
    close $dump or die "make-folders: setfattr failed\n";
}
