#!/bin/sh
# check_layers.sh SOURCE_DIR: the cores and base/ are bytes in, files and
# diagnostics out: they include no system header and nothing of the run
# layer os/ or of a program; the decoder and the encoder include nothing of
# each other; the page links the cores and base/ only.
cd "$1" || exit 2
status=0
refuse() {  # refuse WHAT PATTERN FOLDER...: no include of PATTERN in FOLDER
  what="$1"
  pattern="$2"
  shift 2
  found=$(grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" \
    /dev/null $(find "$@" -name '*.h' -o -name '*.cc' | sort))
  if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    status=1
  fi
}
system='unistd\.h|fcntl\.h|sys/|windows\.h|signal\.h|dirent\.h|direct\.h|io\.h'
programs='os/|quobrin/|dravolt/|tavmerk/'
refuse "a system header in a core or base/" "$system" track decoder encoder patcher base
refuse "the run layer or a program in a core or base/" "$programs" track decoder encoder patcher base
refuse "a core in track/ or base/" 'decoder/|encoder/|patcher/' track base
refuse "the encoder in the decoder" 'encoder/' decoder
refuse "the decoder in the encoder" 'decoder/' encoder
refuse "the run layer, a program or a system header in the page" "$programs|$system" web/page_core.h web/page_core.cc
exit $status
