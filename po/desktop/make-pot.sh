#!/usr/bin/env bash
# Writes the template of the desktop catalogue domain, every message of the
# desktop entry and the AppStream metadata, to OUTPUT (the committed one is
# po/desktop/veldamor-desktop.pot).
#
#   po/desktop/make-pot.sh OUTPUT
set -euo pipefail
out=${1:?usage: po/desktop/make-pot.sh OUTPUT}
case $out in /*) ;; *) out="$PWD/$out" ;; esac
cd "$(dirname "$0")/../.."
common=(--add-comments=Translators: --package-name=veldamor-desktop --copyright-holder="The Veldamor developers"
  --msgid-bugs-address=dev@veldamor.invalid --from-code=UTF-8 --sort-by-file)
xgettext "${common[@]}" -o "$out" data/cat.veldamor.Veldamor.desktop.in
# The project's rules, not the machine's, say what of the XML is translated.
xgettext "${common[@]}" --its=po/desktop/its/veldamor-metainfo.its --join-existing -o "$out" \
  data/cat.veldamor.Veldamor.metainfo.xml.in
