#!/usr/bin/env bash
# Plays the game headless through every screen a player sees and writes the screenshots here,
# for the README: the loading screen, the home list, a notice, the settings, and each weapon
# class ready, firing and mid-action (brass in flight, the pump racked, the bolt back), on a phone
# (1080x2340) and a tablet (1536x2048).
#   docs/screens/make.sh [path/to/volleytone]
# The shots are scaled to a third with ImageMagick's `convert` when it is installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
app="${1:-$root/build/release/app/volleytone}"
work="$(mktemp -d)"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# Rows of the home list, top to bottom, with the class each shows and how it is fired.
weapons=(
    "viper9 pistol tap"
    "ranger revolver tap"
    "hornet smg auto"
    "talon rifle auto"
    "breacher shotgun tap"
    "longshot sniper tap"
    "anvil machine-gun auto"
    "frag grenade tap"
    "charge remote-charge tap"
    "timebomb time-bomb timer"
)
row_of() {
    case "$1" in viper9) echo 0 ;; ranger) echo 2 ;; hornet) echo 3 ;; talon) echo 5 ;; breacher) echo 7 ;;
        longshot) echo 8 ;; anvil) echo 9 ;; frag) echo 10 ;; charge) echo 11 ;; timebomb) echo 12 ;; esac
}

script="$work/tour.script"
{
    echo "ads fill app_open no"
    echo "wait 2"
    echo "screenshot 01-loading.png"
    echo "wait 5"
    echo "screenshot 02-home.png"
    # A locked weapon with no rewarded ad to show: the notice.
    echo "tap //Content/wasp"
    echo "wait 0.3"
    echo "screenshot 03-notice.png"
    echo "wait 3"
    echo "tap //StartView(Clone)/SafeArea/BtnSetting"
    echo "wait 1"
    echo "screenshot 04-settings.png"
    echo "tap //DialogSetting(Clone)/BaseDialogAnimation/BtnExit"
    echo "wait 1"
    # Locked weapons open after a rewarded test ad, watched to its end and closed.
    echo "ads fill reward yes"
    n=5
    for entry in "${weapons[@]}"; do
        read -r slug class fire <<<"$entry"
        row=$(row_of "$slug")
        echo "wheel //ScrollView 100"
        echo "frames 2"
        if [ "$row" -gt 3 ]; then echo "wheel //ScrollView -$(((row - 3) * 2))"; echo "frames 2"; fi
        echo "tap //Content/$slug"
        echo "wait 1.5"
        # A rewarded ad is up for a locked weapon: close it once it has run.
        if [ "$slug" = longshot ] || [ "$slug" = anvil ]; then echo "wait 9.5"; echo "ads close"; echo "wait 1.5"; fi
        printf -v shot "%02d-%s" "$n" "$class"
        echo "screenshot $shot-ready.png"
        case "$fire" in
            tap) echo "tap //WeaponArea"; echo "frames 1" ;;
            auto) echo "tap //ToggleAuto"; echo "wait 0.3"; echo "press //WeaponArea"; echo "wait 0.5" ;;
            timer) echo "tap //Bomb/Start"; echo "wait 2.2" ;;
        esac
        echo "screenshot $shot-fire.png"
        # Mid-action, frames after the shot: the brass in flight, the pump racked, the bolt back.
        case "$slug" in
            breacher) echo "frames 13" ;; longshot) echo "frames 31" ;; ranger) echo "frames 3" ;;
            frag | charge) echo "frames 8" ;; timebomb) echo "wait 1" ;; *) echo "frames 8" ;;
        esac
        echo "screenshot $shot-action.png"
        [ "$fire" = auto ] && echo "release"
        echo "wait 1.5"
        echo "tap //BtnBack"
        echo "wait 1.5"
        # Every second return to the list from the fourth on offers a gift; the back key declines.
        if [ "$slug" = hornet ]; then echo "wait 0.5"; echo "screenshot 04-gift.png"; fi
        echo "back"
        echo "wait 0.8"
        n=$((n + 1))
    done
    echo "quit"
} >"$script"

for screen in 1080x2340 1536x2048; do
    out="$work/$screen"
    mkdir -p "$out"
    (cd "$out" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --headless --screen "$screen" \
        --ads-fill none --script "$script" --data-dir "$work/data-$screen" >/dev/null)
    rm -rf "$here/$screen"
    mkdir -p "$here/$screen"
    for png in "$out"/*.png; do
        if command -v convert >/dev/null; then
            convert "$png" -resize 33.333% -strip -define png:compression-level=9 "$here/$screen/$(basename "$png")"
        else
            cp "$png" "$here/$screen/"
        fi
    done
    echo "make.sh: $(ls "$here/$screen" | wc -l) screenshots in docs/screens/$screen"
done
