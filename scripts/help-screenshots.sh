#!/usr/bin/env bash
# Retakes the pictures of the help pages (data/help/images) from the real program, on a virtual
# screen with a few made-up contacts.
#   scripts/help-screenshots.sh [BUILD_DIR]     (default build-test; needs kestrum and kestrum-tool)
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
out=$root/data/help/images

if [ "${KESTRUM_SHOTS_INSIDE:-}" != 1 ]; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    {
        printf 'Business or Last Name;First Name;Home Phone;Category;Contact;Business Phone;Alternate Phone;Fax;'
        printf 'Address One;Address Two;City;State;Zip;Country;Notes;E-Mail;User 1;User 2;User 3;Business Entry Flag\r\n'
        printf 'Abbott;Grace;555-0101;Family;;555-0111;;;12 Elm Street;;Springfield;IL;62701;USA;Birthday in May;grace@example.org;;05/14/1980;;N\r\n'
        printf 'Brightline Printing;Tom Reyes;555-0199;Suppliers;Ann Lowe;555-0190;;555-0191;400 Harbor Road;Suite 2;Portland;OR;97201;USA;Invoices monthly;orders@example.com;www.example.com;;;Y\r\n'
        printf 'Castillo;Marta;555-0123;Friends;;;555-0124;;8 Ocean View;;San Diego;CA;92101;USA;;marta@example.net;;;;N\r\n'
        printf 'Dubois;Pierre;555-0145;Clients;Acme Ltd;555-0146;;;3 Rue Centrale;;Lyon;;69001;France;;pierre@example.fr;;;06/30/2027;N\r\n'
        printf 'Eriksen;Ingrid;555-0167;Family;;;;;77 Pine Lane;;Madison;WI;53703;USA;;;;;;N\r\n'
    } > "$home/KestrumBackupFile.CSV"
    printf '[Options]\r\nDisplaySplashAtStartup=0\r\n[TipSettings]\r\nDisplayAtStartup=0\r\n' > "$home/KESTRUM.INI"
    mkdir -p "$out"
    KESTRUM_SHOTS_INSIDE=1 KESTRUM_HOME=$home xvfb-run -a -s '-screen 0 1280x900x24' "$0" "$build"
    exit 0
fi

# On the virtual screen from here on. There is no window manager, so each window is given the
# keyboard before keys are sent to it; titles end in " — Kestrum".
window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1" | head -1) || true
    [ -n "$id" ] || { echo "help-screenshots: no window \"$1\" appeared" >&2; exit 1; }
    echo "$id"
}
keys() { # keys WINDOW-TITLE KEY...
    local id
    id=$(window "$1")
    shift
    xdotool windowfocus --sync "$id"
    sleep 0.3
    xdotool key "$@"
    sleep 0.7
}
click() { # click WINDOW-TITLE X Y: a left click at X,Y inside the window
    local id
    id=$(window "$1")
    xdotool windowfocus --sync "$id" mousemove --window "$id" "$2" "$3" click 1
    sleep 0.7
}
shot() { # shot NAME WINDOW-TITLE
    local id
    id=$(window "$2")
    sleep 1
    import -window "$id" "$out/$1.png"
    echo "$out/$1.png"
}

# A first start makes the empty address book; the tool then fills it from the backup file.
"$build/app/kestrum" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
keys "Kestrum\$" alt+x
wait $pid
"$build/tool/kestrum-tool" restore
printf '[Options]\r\nDisplaySplashAtStartup=0\r\n' > "$KESTRUM_HOME/KESTRUM.INI"

"$build/app/kestrum" &
pid=$!
shot tip-of-the-day "Tip of the Day"
keys "Tip of the Day" Return
keys "Kestrum\$" ctrl+Home
shot main-window "Kestrum\$"
keys "Kestrum\$" alt+d e
shot edit-dialog "Add/Edit Entry"
keys "Add/Edit Entry" alt+e
keys "Kestrum\$" alt+s
shot search-dialog "Search for Entries"
keys "Search for Entries" Escape
click "Kestrum\$" 333 60 # the Import button
shot import-wizard "Kestrum Data Import"
keys "Kestrum Data Import" alt+c
sleep 1
xdotool key alt+y
sleep 1.5
click "Kestrum\$" 36 15 # the File menu, then Export, Export All
xdotool key e
sleep 0.5
xdotool key a
shot export-dialog "Kestrum Data Export"
keys "Kestrum Data Export" Escape
keys "Kestrum\$" F1
shot help-window "Kestrum Help"
keys "Kestrum Help" alt+c
keys "Kestrum\$" alt+x
wait $pid
