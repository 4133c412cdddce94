#!/usr/bin/env bash
# Fails when a file under src/ includes from a folder that is not below its
# own, or when a file outside hosts/ includes from hosts/: the real hosts sit
# on top, so the folder graph has no cycle even with hosts/ taken as one
# folder. The layers from the bottom; folders on one line are peers and may
# not include each other. cmake/modules.cmake links the libraries in this order.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(
  "pc"
  "core"
  "ui input replay"
  "config"
  "players"
  "battle"
  "program"
  "headless host_common"
  "net"
  "online"
  "hosts/server hosts/websocket"
  "hosts/sdl hosts/web"
)
declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

# The folder of a path under src/ or of an include: "hosts/sdl/x.h" is in
# hosts/sdl, "core/x.h" in core, "x.h" in the including file's own folder.
folder_of() {
  if [[ "$1" =~ ^(hosts/[^/]+)/ || "$1" =~ ^([^/]+)/ ]]; then
    folder="${BASH_REMATCH[1]}"
  else
    folder=""
  fi
}

status=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  [[ "$hit" =~ \"([^\"]+)\" ]] && target="${BASH_REMATCH[1]}"
  folder_of "${file#src/}"
  own="$folder"
  if [ -z "${rank[$own]+set}" ]; then
    echo "$file: its folder $own is in no layer (add it to scripts/check_layers.sh)"
    status=1
    continue
  fi
  folder_of "$target"
  [ -z "$folder" ] || [ "$folder" = "$own" ] && continue
  if [[ "$folder" == hosts/* && "$own" != hosts/* ]]; then
    echo "$file: #include \"$target\": only hosts/ includes from hosts/"
    status=1
    continue
  fi
  if [ -z "${rank[$folder]+set}" ] || [ "${rank[$folder]}" -ge "${rank[$own]}" ]; then
    echo "$file: #include \"$target\": $folder is not below $own"
    status=1
  fi
done < <(grep -rE '^\s*#\s*include\s*"' src --include='*.h' --include='*.cpp' | sort)
[ "$status" = 0 ] && echo "Layers: ok"
exit "$status"
