#!/bin/sh
# Demo update installer: it installs nothing. It writes down how the client started it
# (the number of arguments, then each in brackets) beside itself, so that a demo run and
# the tests can see the hand-over.
dir=$(dirname "$0")
{
    echo "$#"
    for a in "$@"; do
        printf '[%s]\n' "$a"
    done
} > "$dir/installer-arguments.txt"
echo "demo installer started with $# argument(s)"
