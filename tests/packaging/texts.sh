#!/usr/bin/env bash
# The installed texts say what the game does: the manual page lists the same options as the README
# and the player's --help, and the desktop and AppStream entries carry the game's own tagline in
# each of its languages.
# usage: texts.sh SOURCE_DIR PLAYER
set -euo pipefail
src="$1" player="$2"
fail=0
problem() {
  echo "packaging: $*" >&2
  fail=1
}

# Options: the first column of the README's command-line table, the man page's .B/.BI lines, --help.
readme=$(awk '/^## Command line/{on=1; next} /^## /{on=0} on && /^\| `--/' "$src/README.md" |
  cut -d'|' -f2 | grep -o -- '--[a-z][a-z-]*' | sort -u)
manual=$(grep -E '^\.(B|BI) ' "$src/packaging/lumetto.6" | sed 's/\\-/-/g' |
  grep -o -- '^\.[BI]* --[a-z][a-z-]*' | grep -o -- '--.*' | sort -u)
help=$("$player" --help 2>&1 | grep -o -- '^ *--[a-z][a-z-]*\(, --[a-z][a-z-]*\)*' | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$readme" ] || problem "no options found in README.md's command-line table"
[ "$readme" = "$manual" ] || problem "README.md and packaging/lumetto.6 list different options:
$(diff <(echo "$readme") <(echo "$manual") || true)"
[ "$readme" = "$help" ] || problem "README.md and lumetto --help list different options:
$(diff <(echo "$readme") <(echo "$help") || true)"

# The tagline: the translation table's app_subtitle, one column per language (Norwegian is "no" in
# the game, "nb" as a locale).
desktop="$src/packaging/com.zorvan.lumetto.desktop"
metainfo="$src/packaging/com.zorvan.lumetto.metainfo.xml"
table="$src/assets/Resources/string.txt"
IFS=$'\t' read -r -a langs < <(head -n 1 "$table")
IFS=$'\t' read -r -a tagline < <(grep -m 1 $'^app_subtitle\t' "$table")
[ ${#tagline[@]} -eq ${#langs[@]} ] || problem "app_subtitle has ${#tagline[@]} fields for ${#langs[@]} columns"
for ((i = 1; i < ${#langs[@]}; i++)); do
  code=${langs[i]} text=${tagline[i]:-}
  [ "$code" = "no" ] && code=nb
  if [ "$code" = "en" ]; then
    key=Comment xml="<summary>"
  else
    key="Comment[$code]" xml="<summary xml:lang=\"$code\">"
    grep -qxF "Name[$code]=Lumetto" "$desktop" || problem "the desktop entry has no Name[$code]"
  fi
  grep -qxF "$key=$text" "$desktop" || problem "the desktop entry's $key is not the game's tagline \"$text\""
  grep -qF "$xml$text</summary>" "$metainfo" || problem "the AppStream summary for $code is not \"$text\""
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || problem "desktop-file-validate failed"
fi
[ $fail -eq 0 ] && echo "packaging: the manual, desktop and AppStream texts agree with the game"
exit $fail
