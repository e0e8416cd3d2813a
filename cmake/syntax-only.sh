#!/bin/sh
# Compiles a unit for its errors and warnings only: the rest of the command line (launcher,
# compiler and its arguments) runs with -fsyntax-only, which checks everything but makes no
# code. In place of the object an empty one is made with the C compiler named first, so that
# the library's archive or link step still runs. Used by the fuzz build for the libraries no
# fuzz target links (see velmora_check_unfuzzed_libraries).
cc=$1
shift
object=
previous=
for argument in "$@"; do
  [ "$previous" = "-o" ] && object=$argument
  previous=$argument
done
"$@" -fsyntax-only || exit $?
[ -n "$object" ] || exit 0
exec "$cc" -x c -c /dev/null -o "$object"
