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
    "$build/tool/kestrum-tool" --dir "$home" restore
    printf '[Options]\r\nDisplaySplashAtStartup=0\r\n' > "$home/KESTRUM.INI"
    mkdir -p "$out"
    KESTRUM_SHOTS_INSIDE=1 KESTRUM_HOME=$home xvfb-run -a -s '-screen 0 1280x900x24' "$0" "$build"
    exit 0
fi

# On the virtual screen from here on.
shot() { # shot NAME WINDOW-TITLE
    local id
    id=$(xdotool search --sync --onlyvisible --name "^$2\$" | head -1)
    sleep 0.7
    import -window "$id" "$out/$1.png"
    echo "$out/$1.png"
}

"$build/app/kestrum" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
shot tip-of-the-day "Tip of the Day"
xdotool key Return
sleep 1
shot main-window "Kestrum"
xdotool key alt+a
shot edit-dialog "Add/Edit Entry"
xdotool key Escape
sleep 0.5
xdotool key alt+s
shot search-dialog "Search for Entries"
xdotool key Escape
sleep 0.5
xdotool key alt+i
shot import-wizard "Import Wizard"
xdotool key Escape
sleep 0.5
xdotool key alt+p a
shot export-dialog "Export Data"
xdotool key Escape
sleep 0.5
xdotool key F1
shot help-window "Kestrum Help"
