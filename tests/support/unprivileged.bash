# Sourced by test scripts whose cases run as an unprivileged user. That user
# may not reach the build folder (a checkout in a private home, or the
# superuser's), so such a case runs a copy of what it needs, brought to a
# fresh folder the user can read: the program and the libraries it loads from
# outside the system's folders.
#   bring_for_unprivileged DIR PROGRAM
# Makes DIR/bin/PROGRAM and DIR/lib/; prints the copy of PROGRAM. Run it with
# LD_LIBRARY_PATH=DIR/lib, which comes before the run path built in.
bring_for_unprivileged() {
  local dir=$1 program=$2 lib
  mkdir -p "$dir/bin" "$dir/lib" && cp "$program" "$dir/bin/" || return 1
  # One path a line, whole: a checkout's path may hold spaces.
  while IFS= read -r lib; do
    case $lib in
      /lib/* | /lib64/* | /usr/*) ;;
      *) cp -L "$lib" "$dir/lib/" || return 1 ;;
    esac
  done < <(ldd "$program" | sed -n 's|^[^=]*=> \(/.*\) (0x[0-9a-f]*)$|\1|p')
  chmod -R a+rX "$dir" && echo "$dir/bin/$(basename "$program")"
}
