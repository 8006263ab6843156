/*
 * Turns tables of guns and bombs into weapon templates named "Weapons/<slug>". Registration ties
 * each table row to a builder, which gives the root a picture and an audio source, adds child
 * points placed from picture pixels, then fills the weapon component with timings, clips and
 * effect templates. The slug links a row to its drawing, its sounds and, for a gun, its action.
 * Effect templates are registered first because the builders load them by name. The timer bomb has
 * no row: its builder holds its own layout.
 */
#include "content/weapons/weapon_templates.hpp"

#include <string>
#include <string_view>

#include "content/weapons/effect_templates.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/particle_burst.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/gameplay/bomb_weapon.hpp"
#include "game/gameplay/gun_weapon.hpp"
#include "game/gameplay/timber_bomb_weapon.hpp"
#include "game/gameplay/weapon_action.hpp"
#include "game/view/accessory_light.hpp"
#include "game/view/weapon_framing.hpp"

namespace content {

using engine::GameObject;
using engine::Ref;

namespace {

// A point on a weapon's picture, in the picture's pixels (x from the left, y from the top).
struct Px {
    float x, y;
};

// The picture of a weapon and how wide it is drawn; points on it convert to local positions.
struct Picture {
    // The order of these fields matters: BuildTimerBomb fills them by position, as {600, 420,
    // 4.4f}.
    float pixelWidth, pixelHeight, widthUnits;
    // Moves the origin to the picture's centre, flips y to point up and divides by pixels per
    // unit. For viper9, 512 pixels over 3.2 units give 160 per unit, so its muzzle at (506, 92)
    // becomes ((506 - 256) / 160, (170 - 92) / 160) = (1.5625, 0.4875). Neither pixelWidth nor
    // widthUnits may be zero, since both end up as divisors.
    engine::Vector3 Local(Px p, float z = 0) const {
        float ppu = pixelWidth / widthUnits;
        return {(p.x - pixelWidth * 0.5f) / ppu, (pixelHeight * 0.5f - p.y) / ppu, z};
    }
};

// The timings of one class of gun, shared by its rows in kGuns; BuildGun copies them into the
// gun's single, burst, automatic and shake commands. A change to one constant therefore reaches
// every gun that names it.
struct FireTuning {
    // Also sets the pace of shake fire, which has no value of its own.
    float single;        // seconds between single shots
    float burstPause;    // seconds between bursts
    int burstCount;      // shots per burst
    // Counts the gaps inside a burst, one fewer than its shots: three pistol shots 0.07 s apart
    // span 0.14 s from first to last.
    float burstSpacing;  // seconds between the shots of a burst
    float autoInterval;  // seconds between automatic shots
};

// Tuning by class: the rate a real one of its kind fires at, slowed where a tap could not keep up.
constexpr FireTuning kPistol{
    .single = 0.15f, .burstPause = 0.45f, .burstCount = 3, .burstSpacing = 0.07f, .autoInterval = 0.12f};
// Shared by ranger and marauder. At 0.3 s a shot, ranger's six rounds last five gaps, or 1.5 s, of
// automatic fire.
constexpr FireTuning kRevolver{
    .single = 0.35f, .burstPause = 0.8f, .burstCount = 2, .burstSpacing = 0.16f, .autoInterval = 0.3f};
// At 0.07 s a shot this is about 14 shots a second: hornet's 30 rounds are gone after 29 gaps,
// about 2 s, and wasp's 50 after 49, about 3.4 s.
constexpr FireTuning kSmg{
    .single = 0.09f, .burstPause = 0.3f, .burstCount = 3, .burstSpacing = 0.06f, .autoInterval = 0.07f};
// Ten automatic shots a second, so the 30 rounds of talon or kestrel last 29 gaps, or 2.9 s.
constexpr FireTuning kRifle{
    .single = 0.12f, .burstPause = 0.35f, .burstCount = 3, .burstSpacing = 0.08f, .autoInterval = 0.1f};
// The automatic gap leaves room for breacher's pump in kActions: 0.12 + 0.14 + 0.16 = 0.42 s out
// of 0.55 s. Check that sum before shortening it.
constexpr FireTuning kPumpShotgun{
    .single = 0.6f, .burstPause = 1.0f, .burstCount = 2, .burstSpacing = 0.3f, .autoInterval = 0.55f};
constexpr FireTuning kAutoShotgun{
    .single = 0.3f, .burstPause = 0.7f, .burstCount = 2, .burstSpacing = 0.18f, .autoInterval = 0.25f};
// Longshot's bolt takes 0.35 + 0.22 + 0.26 = 0.83 s after a shot, which fits the 1.0 s automatic
// gap and the 1.2 s single one.
constexpr FireTuning kSniper{
    .single = 1.2f, .burstPause = 2.0f, .burstCount = 2, .burstSpacing = 0.6f, .autoInterval = 1.0f};
// Anvil's 100 rounds last 99 gaps of 0.08 s, just under 8 s of automatic fire.
constexpr FireTuning kMachineGun{
    .single = 0.08f, .burstPause = 0.25f, .burstCount = 5, .burstSpacing = 0.05f, .autoInterval = 0.08f};

// Shares of the screen's width a weapon is drawn at, by size class: the weapon is the show, and a
// handgun still reads as smaller than a rifle.
constexpr float kHandgun = 0.6f;
constexpr float kCompact = 0.8f;
// Also the default of GunSpec::screenShare, so a change here resizes every gun whose row leaves
// that field out.
constexpr float kLongGun = 0.9f;
// Bombs: as large as the play area lets them be.
constexpr float kBomb = 0;

// The three mounting points of a gun's light accessory, on its picture.
struct Rails {
    // Picture pixels, like the muzzle; BuildGun converts them to local positions.
    Px top, middle, bottom;
};

// One gun, as plain data. Rows name their fields, and designated initialisers must follow the
// order of declaration, so moving a field here means moving it in each row that sets it.
struct GunSpec {
    // Used in four places: the picture "Sprites/Weapons/<slug>.svg", the sound "shot_<slug>", the
    // template name "Weapons/<slug>" and the lookup in kActions. Rename them together.
    const char* slug;
    Varnexa::WeaponData data;
    Picture picture;
    int magazine;
    FireTuning fire;
    const char* reload;        // "Sounds/<reload>.wav", the magazine going back in; its shot is shot_<slug>
    // Must be a name that RegisterEffectTemplates registers, because BuildGun loads it by that
    // name; the same goes for a casing that is not null.
    const char* muzzleFlash;   // effect template
    const char* casing;        // casing template; null: none (revolvers keep their cases)
    // Measured on the drawing at the size given in picture, so a drawing exported at another size
    // needs its points, and the travel in kActions, measured again.
    Px muzzle;                 // muzzle point on the picture
    Px ejection;               // ejection port
    // While this is false the rails are ignored and no mounting points are made, as for longshot,
    // whose row leaves both fields out.
    bool accessories = false;  // has an "AccessoryLight" child
    Rails rails{};             // where its lights mount
    float screenShare = kLongGun;  // share of the screen's width it is drawn at
};

// The roster's guns. Texts are the info dialog's; points are read off each drawing.
const GunSpec kGuns[] = {
    {.slug = "viper9",
     .data = {.NameWeapon = "Viper 9",
              .PlaceOfOrigin = "Austria",
              .InService = "1982-present",
              .Designed = "1980",
              .Length = "204 mm"},
     .picture = {.pixelWidth = 512, .pixelHeight = 340, .widthUnits = 3.2f},
     .magazine = 15,
     .fire = kPistol,
     .reload = "reload_pistol",
     .muzzleFlash = kMuzzleFlashSmall,
     .casing = kCasing,
     .muzzle = {506, 92},
     .ejection = {300, 84},
     .accessories = true,
     .rails = {.top = {250, 60}, .middle = {300, 190}, .bottom = {330, 230}},
     .screenShare = kHandgun},
    {.slug = "falcon45",
     .data = {.NameWeapon = "Falcon 45",
              .PlaceOfOrigin = "United States",
              .InService = "1911-present",
              .Designed = "1908",
              .Length = "216 mm"},
     .picture = {.pixelWidth = 512, .pixelHeight = 340, .widthUnits = 3.3f},
     .magazine = 8,
     .fire = kPistol,
     .reload = "reload_pistol",
     .muzzleFlash = kMuzzleFlashSmall,
     .casing = kCasing,
     .muzzle = {506, 90},
     .ejection = {290, 82},
     .accessories = true,
     .rails = {.top = {250, 58}, .middle = {300, 188}, .bottom = {330, 228}},
     .screenShare = kHandgun},
    {.slug = "ranger",
     .data = {.NameWeapon = "Ranger Revolver",
              .PlaceOfOrigin = "United States",
              .InService = "1873-present",
              .Designed = "1872",
              .Length = "279 mm"},
     .picture = {.pixelWidth = 640, .pixelHeight = 340, .widthUnits = 3.8f},
     .magazine = 6,
     .fire = kRevolver,
     .reload = "reload_revolver",
     .muzzleFlash = kMuzzleFlashSmall,
     .casing = nullptr,
     .muzzle = {634, 96},
     .ejection = {330, 120},
     .accessories = true,
     .rails = {.top = {420, 70}, .middle = {470, 150}, .bottom = {500, 170}},
     .screenShare = kHandgun},
    {.slug = "hornet",
     .data = {.NameWeapon = "Hornet SMG",
              .PlaceOfOrigin = "Germany",
              .InService = "1966-present",
              .Designed = "1964",
              .Length = "680 mm"},
     .picture = {.pixelWidth = 768, .pixelHeight = 400, .widthUnits = 4.2f},
     .magazine = 30,
     .fire = kSmg,
     .reload = "reload_smg",
     .muzzleFlash = kMuzzleFlash,
     .casing = kCasing,
     .muzzle = {762, 130},
     .ejection = {420, 118},
     .accessories = true,
     .rails = {.top = {470, 80}, .middle = {560, 190}, .bottom = {600, 230}},
     .screenShare = kCompact},
    {.slug = "wasp",
     .data = {.NameWeapon = "Wasp PDW",
              .PlaceOfOrigin = "Belgium",
              .InService = "1991-present",
              .Designed = "1986",
              .Length = "500 mm"},
     .picture = {.pixelWidth = 768, .pixelHeight = 400, .widthUnits = 4.0f},
     .magazine = 50,
     .fire = kSmg,
     .reload = "reload_smg",
     .muzzleFlash = kMuzzleFlash,
     .casing = kCasing,
     .muzzle = {762, 150},
     .ejection = {400, 250},
     .accessories = true,
     .rails = {.top = {450, 90}, .middle = {560, 200}, .bottom = {600, 240}},
     .screenShare = kCompact},
    {.slug = "talon",
     .data = {.NameWeapon = "Talon AR",
              .PlaceOfOrigin = "United States",
              .InService = "1964-present",
              .Designed = "1957",
              .Length = "1003 mm"},
     .picture = {.pixelWidth = 1024, .pixelHeight = 340, .widthUnits = 5.2f},
     .magazine = 30,
     .fire = kRifle,
     .reload = "reload_rifle",
     .muzzleFlash = kMuzzleFlash,
     .casing = kCasing,
     .muzzle = {1018, 118},
     .ejection = {520, 118},
     .accessories = true,
     .rails = {.top = {640, 70}, .middle = {760, 150}, .bottom = {780, 185}}},
    {.slug = "kestrel",
     .data = {.NameWeapon = "Kestrel Carbine",
              .PlaceOfOrigin = "Soviet Union",
              .InService = "1974-present",
              .Designed = "1974",
              .Length = "943 mm"},
     .picture = {.pixelWidth = 900, .pixelHeight = 340, .widthUnits = 5.0f},
     .magazine = 30,
     .fire = kRifle,
     .reload = "reload_rifle",
     .muzzleFlash = kMuzzleFlash,
     .casing = kCasing,
     .muzzle = {894, 120},
     .ejection = {470, 124},
     .accessories = true,
     .rails = {.top = {580, 74}, .middle = {690, 150}, .bottom = {710, 185}}},
    {.slug = "breacher",
     .data = {.NameWeapon = "Breacher 12",
              .PlaceOfOrigin = "Italy",
              .InService = "1999-present",
              .Designed = "1998",
              .Length = "1010 mm"},
     .picture = {.pixelWidth = 1024, .pixelHeight = 300, .widthUnits = 5.4f},
     .magazine = 8,
     .fire = kPumpShotgun,
     .reload = "reload_shotgun",
     .muzzleFlash = kMuzzleFlashLarge,
     .casing = kShellCasing,
     .muzzle = {1018, 100},
     .ejection = {470, 110},
     .accessories = true,
     .rails = {.top = {620, 64}, .middle = {740, 140}, .bottom = {760, 170}}},
    {.slug = "longshot",
     .data = {.NameWeapon = "Longshot Sniper",
              .PlaceOfOrigin = "United Kingdom",
              .InService = "1982-present",
              .Designed = "1980",
              .Length = "1180 mm"},
     .picture = {.pixelWidth = 1024, .pixelHeight = 320, .widthUnits = 5.6f},
     .magazine = 5,
     .fire = kSniper,
     .reload = "reload_sniper",
     .muzzleFlash = kMuzzleFlash,
     .casing = kCasing,
     .muzzle = {1018, 120},
     .ejection = {430, 122}},
    {.slug = "anvil",
     .data = {.NameWeapon = "Anvil LMG",
              .PlaceOfOrigin = "Belgium",
              .InService = "1976-present",
              .Designed = "1974",
              .Length = "1038 mm"},
     .picture = {.pixelWidth = 1024, .pixelHeight = 400, .widthUnits = 5.6f},
     .magazine = 100,
     .fire = kMachineGun,
     .reload = "reload_mg",
     .muzzleFlash = kMuzzleFlashLarge,
     .casing = kCasing,
     .muzzle = {1018, 140},
     .ejection = {480, 190},
     .accessories = true,
     .rails = {.top = {620, 90}, .middle = {740, 180}, .bottom = {760, 230}}},
    {.slug = "marauder",
     .data = {.NameWeapon = "Marauder Revolver",
              .PlaceOfOrigin = "Russia",
              .InService = "1895-1945",
              .Designed = "1895",
              .Length = "235 mm"},
     .picture = {.pixelWidth = 768, .pixelHeight = 340, .widthUnits = 4.0f},
     .magazine = 7,
     .fire = kRevolver,
     .reload = "reload_revolver",
     .muzzleFlash = kMuzzleFlashSmall,
     .casing = nullptr,
     .muzzle = {762, 100},
     .ejection = {380, 124},
     .accessories = true,
     .rails = {.top = {480, 72}, .middle = {560, 150}, .bottom = {590, 170}},
     .screenShare = kHandgun},
    {.slug = "striker",
     .data = {.NameWeapon = "Striker Shotgun",
              .PlaceOfOrigin = "South Africa",
              .InService = "1985-present",
              .Designed = "1981",
              .Length = "792 mm"},
     .picture = {.pixelWidth = 1024, .pixelHeight = 280, .widthUnits = 5.4f},
     .magazine = 12,
     .fire = kAutoShotgun,
     .reload = "reload_shotgun",
     .muzzleFlash = kMuzzleFlashLarge,
     .casing = kShellCasing,
     .muzzle = {1018, 96},
     .ejection = {500, 104},
     .accessories = true,
     .rails = {.top = {640, 58}, .middle = {760, 130}, .bottom = {780, 160}}},
};

// The moving part of each gun's action, a layer of its picture: how far it travels (picture
// pixels) and when, all inside the class's fire interval so the next shot never waits for it.
struct ActionSpec {
    // Matched against GunSpec::slug by its text. A row that matches no gun has no effect, and a
    // gun without a row gets no moving part.
    const char* slug;
    // Uses picture axes, so negative x goes towards the left edge and positive y goes down;
    // BuildAction scales it and flips y.
    Px travel;
    // The three add up to the whole movement: viper9 takes 0 + 0.03 + 0.05 = 0.08 s, and ranger,
    // with no way home, 0.02 + 0.12 = 0.14 s.
    float delay, back, home;  // seconds: after the shot, going back, coming home (0: it turns on)
    bool lockOnEmpty = false;
    const char* clip = nullptr;  // "Sounds/<clip>.wav" as the part starts back
};

// Keep one row per gun. BuildGun does not stop at the first match, so a second row with the same
// slug would add another "Action" child and another WeaponAction.
const ActionSpec kActions[] = {
    // Slides blow back and return within a twelfth of a second; they stay back on the last round.
    {.slug = "viper9", .travel = {-44, 0}, .delay = 0, .back = 0.03f, .home = 0.05f, .lockOnEmpty = true},
    {.slug = "falcon45", .travel = {-46, 0}, .delay = 0, .back = 0.03f, .home = 0.05f, .lockOnEmpty = true},
    // The cylinder turns one chamber: its flutes roll down a flute's pitch and the next is in place.
    {.slug = "ranger", .travel = {0, 24}, .delay = 0.02f, .back = 0.12f, .home = 0},
    {.slug = "marauder", .travel = {0, 24}, .delay = 0.02f, .back = 0.12f, .home = 0},
    // Bolts and charging handles ride back with the shot and snap home.
    {.slug = "hornet", .travel = {-70, 0}, .delay = 0, .back = 0.02f, .home = 0.035f},
    {.slug = "wasp", .travel = {-26, 0}, .delay = 0, .back = 0.02f, .home = 0.035f},
    {.slug = "talon", .travel = {-44, 0}, .delay = 0, .back = 0.025f, .home = 0.04f},
    {.slug = "kestrel", .travel = {-40, 0}, .delay = 0, .back = 0.025f, .home = 0.04f},
    {.slug = "striker", .travel = {-34, 0}, .delay = 0, .back = 0.05f, .home = 0.1f},
    {.slug = "anvil", .travel = {-50, 0}, .delay = 0, .back = 0.02f, .home = 0.035f},
    // The pump is racked once the shot has gone, and the bolt worked by hand.
    {.slug = "breacher",
     .travel = {-96, 0},
     .delay = 0.12f,
     .back = 0.14f,
     .home = 0.16f,
     .clip = "rack_shotgun"},
    {.slug = "longshot",
     .travel = {-64, 0},
     .delay = 0.35f,
     .back = 0.22f,
     .home = 0.26f,
     .clip = "bolt_sniper"},
};

// One bomb, as plain data. Its slug names the picture, the template and the sound
// "explosion_<slug>", where a gun uses "shot_<slug>".
struct BombSpec {
    const char* slug;
    Varnexa::WeaponData data;
    Picture picture;
    int magazine;
    // The explosion template is set to go back to the pool after 1.2 s, and neither bomb here
    // waits less than that: frag 1.5 s, charge 1.2 s. A shorter wait would let two explosions
    // overlap.
    float timeBetweenBomb;      // seconds between explosions
    float timeWaitVibrateBomb;  // seconds from the blast to its pulse
};

const BombSpec kBombs[] = {
    {.slug = "frag",
     .data = {.NameWeapon = "Frag Grenade",
              .PlaceOfOrigin = "United States",
              .InService = "1968-present",
              .Designed = "1968",
              .Length = "114 mm"},
     .picture = {.pixelWidth = 340, .pixelHeight = 420, .widthUnits = 2.4f},
     .magazine = 1,
     .timeBetweenBomb = 1.5f,
     .timeWaitVibrateBomb = 0.12f},
    {.slug = "charge",
     .data = {.NameWeapon = "Remote Charge",
              .PlaceOfOrigin = "United States",
              .InService = "1960-present",
              .Designed = "1956",
              .Length = "216 mm"},
     .picture = {.pixelWidth = 512, .pixelHeight = 340, .widthUnits = 3.4f},
     .magazine = 1,
     .timeBetweenBomb = 1.2f,
     .timeWaitVibrateBomb = 0.08f},
};

// Stands apart from kBombs because the timer bomb has its own builder and weapon component, with
// no magazine or blast timings to fill in.
const Varnexa::WeaponData kTimeBombData{.NameWeapon = "Time Bomb",
                                        .PlaceOfOrigin = "Unknown",
                                        .InService = "Fictional",
                                        .Designed = "2024",
                                        .Length = "300 mm"};

// Takes the bare file name, without folder or extension: "empty_click" loads
// "Sounds/empty_click.wav". The result of Load is handed on untested.
engine::AudioClipRef Clip(const std::string& name) {
    return engine::AudioClip::Load("Sounds/" + name + ".wav");
}

// Creates the child in its parent's own world and places it relative to that parent. The name
// matters even where the caller drops the result, since it then is all that marks the child out.
GameObject& Child(GameObject& parent, const char* name, engine::Vector3 localPosition) {
    GameObject& child = parent.world().CreateObject(name, &parent);
    child.SetLocalPosition(localPosition);
    return child;
}

// The root of every weapon: its picture and its own audio source.
engine::AudioSource& WeaponRoot(GameObject& root, const char* slug, const Picture& picture) {
    // Order 10 is the bottom of the weapon's stack: moving parts and light beams use 11, accessory
    // bodies and timer controls 12, casings 15, the muzzle glow 19, the flash 20 and explosions
    // 25. The joined path is a temporary that lives until this call ends.
    AddPicture(root, ("Sprites/Weapons/" + std::string(slug) + ".svg").c_str(), picture.pixelWidth,
               picture.widthUnits, 10);
    // Returned so that the builder can hand this same source to the weapon component.
    return root.AddComponent<engine::AudioSource>();
}

// The gun's picture as its frame and its action layers: the moving part a child drawn just above.
void BuildAction(GameObject& root, const Picture& picture, const ActionSpec& spec) {
    // A copy rather than a reference, so it still names the full picture whatever later happens to
    // the renderer's sprite.
    const engine::PictureRef whole = root.GetComponent<engine::SpriteRenderer>()->sprite;
    // No offset and the same width as the root's picture, so at rest the layer lies exactly over
    // the place it was drawn in.
    GameObject& part = Child(root, "Action", {});
    AddPicture(part, whole.WithLayer(Varnexa::WeaponAction::kActionLayer).Path().c_str(), picture.pixelWidth,
               picture.widthUnits, 11);
    auto& action = root.AddComponent<Varnexa::WeaponAction>();
    action._part = Ref<GameObject>(part);
    const float unit = picture.widthUnits / picture.pixelWidth;
    // Pixels become units and y changes sign. For viper9 a unit is 3.2 / 512 = 0.00625, so -44
    // pixels give -0.275 along x; for ranger 3.8 / 640 times 24 gives -0.1425 along y, which is
    // down.
    action._travel = {spec.travel.x * unit, -spec.travel.y * unit, 0};
    action._delay = spec.delay;
    action._back = spec.back;
    action._home = spec.home;
    action._lockOnEmpty = spec.lockOnEmpty;
    // Without a clip name the field keeps its default, and the part moves without a sound of its
    // own.
    if (spec.clip) action._clip = Clip(spec.clip);
    // Comes last, once the part and its timings are set, and gets the full picture rather than the
    // layer.
    action.OnPicture(whole);
}

// Builds one gun from its row. The picture comes first, since BuildAction starts from it, then the
// points, the action and the framing, and last the GunWeapon, whose fields refer to the source and
// muzzle made earlier.
void BuildGun(GameObject& root, const GunSpec& spec) {
    engine::AudioSource& source = WeaponRoot(root, spec.slug, spec.picture);
    GameObject& muzzle = Child(root, "PointMuzzle", spec.picture.Local(spec.muzzle));
    // No field keeps this child, so its name is the only handle on it.
    Child(root, "SocketEjection", spec.picture.Local(spec.ejection));
    if (spec.accessories) {
        // Sits at the gun's origin with no offset, so the rail points from Local are right for its
        // children too. Moving it would shift all three mounts.
        GameObject& lights = Child(root, "AccessoryLight", {});
        auto& rails = lights.AddComponent<Varnexa::AccessoryLight>();
        rails._posLightTop =
            Ref<GameObject>(Child(lights, "TopPointGunLight", spec.picture.Local(spec.rails.top)));
        rails._posLightMiddle =
            Ref<GameObject>(Child(lights, "MiddlePointGunLight", spec.picture.Local(spec.rails.middle)));
        rails._posLightBot =
            Ref<GameObject>(Child(lights, "BotPointGunLight", spec.picture.Local(spec.rails.bottom)));
    }

    for (const ActionSpec& action : kActions) {
        // Compares the text: two const char* compared directly would only compare addresses.
        if (std::string_view(action.slug) == spec.slug) BuildAction(root, spec.picture, action);
    }

    root.AddComponent<Varnexa::WeaponFraming>()._widthShare = spec.screenShare;
    auto& gun = root.AddComponent<Varnexa::GunWeapon>();
    gun._NumberAmor = spec.magazine;
    gun._data = spec.data;
    gun._audioSource = Ref<engine::AudioSource>(source);
    gun._audioFire = Clip(std::string("shot_") + spec.slug);
    // Shake fire sounds like a normal shot, so it shares the clip; set this after _audioFire.
    gun._audioShake = gun._audioFire;
    gun._audioEmpty = Clip("empty_click");
    gun._audioReload = Clip(spec.reload);
    // Revolvers have a null casing and skip this, which leaves prefabProjectile at its default.
    if (spec.casing) gun.prefabProjectile = engine::Templates::Load(spec.casing);

    // Loaded once and shared: the single, burst and automatic commands get the same flash and the
    // same muzzle point.
    Ref<GameObject> flash = engine::Templates::Load(spec.muzzleFlash);
    Ref<GameObject> point(muzzle);
    gun._singleCmd._timeNextFire = spec.fire.single;
    gun._singleCmd._muzzlePrefab = flash;
    gun._singleCmd._pointMuzzle = point;
    // Two different waits: this one separates whole bursts, while _timePerShoot below separates
    // the shots within one. For a rifle they are 0.35 s and 0.08 s.
    gun._burstCmd._timeNextFire = spec.fire.burstPause;
    gun._burstCmd.numberBurst = spec.fire.burstCount;
    gun._burstCmd._timePerShoot = spec.fire.burstSpacing;
    gun._burstCmd._muzzlePrefab = flash;
    gun._burstCmd._pointMuzzle = point;
    gun._autoCmd._timeBetweenFire = spec.fire.autoInterval;
    gun._autoCmd._muzzlePrefab = flash;
    gun._autoCmd._pointMuzzle = point;
    // Only the pace is set here; unlike the other three commands, this one gets no flash or muzzle
    // point.
    gun._shakeCmd._timeBetweenFire = spec.fire.single;
}

// The bomb's counterpart of BuildGun: the same root and framing, but one blast point in place of
// muzzle and port, and no action layer or accessories.
void BuildBomb(GameObject& root, const BombSpec& spec) {
    engine::AudioSource& source = WeaponRoot(root, spec.slug, spec.picture);
    // At the picture's centre in x and y, so the blast covers the bomb whatever its drawing looks
    // like.
    GameObject& blast = Child(root, "PointExplosion", {0, 0, -1});
    root.AddComponent<Varnexa::WeaponFraming>()._widthShare = kBomb;
    auto& bomb = root.AddComponent<Varnexa::BombWeapon>();
    bomb._NumberAmor = spec.magazine;
    bomb._data = spec.data;
    bomb._audioSource = Ref<engine::AudioSource>(source);
    bomb._audioBomb = Clip(std::string("explosion_") + spec.slug);
    bomb._bombCmd._timeBetweenBomb = spec.timeBetweenBomb;
    bomb._bombCmd._timeWaitVibrateBomb = spec.timeWaitVibrateBomb;
    bomb._bombCmd._muzzlePrefab = engine::Templates::Load(kExplosion);
    bomb._bombCmd._pointMuzzle = Ref<GameObject>(blast);
}

// A control on the timer bomb: a picture with a round touch target, found by its name.
void TimerControl(GameObject& parent, const char* name, const char* picture, float x, float y) {
    // The position is in units from the parent's centre, not in picture pixels as for a gun's
    // points.
    GameObject& control = Child(parent, name, {x, y, 0});
    AddPicture(control, picture, 128, 0.9f, 12);
    // Half of the 0.9 units the picture is drawn at, so the touch circle spans exactly its width.
    // Change the two together.
    control.AddComponent<engine::CircleCollider2D>().radius = 0.45f;
}

// The root carries no picture. The bomb and its explosion are separate children, so either can be
// shown or hidden without the other, while the audio source on the root belongs to neither.
void BuildTimerBomb(GameObject& root) {
    const Picture picture{600, 420, 4.4f};
    auto& source = root.AddComponent<engine::AudioSource>();

    GameObject& body = Child(root, "Bomb", {});
    AddPicture(body, "Sprites/Weapons/timebomb.svg", picture.pixelWidth, picture.widthUnits, 10);
    // The digits sit on the blank clock face of the drawing (186,170 to 414,266).
    GameObject& clock = Child(body, "TxtTime", picture.Local({300, 218}));
    auto& rect = clock.AddComponent<engine::RectTransform>();
    // The size of the clock face in picture pixels: 414 - 186 = 228 wide and 266 - 170 = 96 high,
    // with its centre at (300, 218), where the child was placed.
    rect.SetSizeDelta({228, 96});
    // Makes one unit of the text's rectangle equal one picture pixel: 4.4 / 600 is about 0.0073,
    // so the 228 wide face comes out about 1.67 units wide. The font size is in picture pixels for
    // the same reason.
    clock.SetLocalScale(
        {picture.widthUnits / picture.pixelWidth, picture.widthUnits / picture.pixelWidth, 1});
    auto& text = clock.AddComponent<engine::Text>();
    text.text = "00:05";
    text.fontSize = 64;
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color::Hex(0xff3a2a);
    // Keeps the digits from taking touches as a UI element.
    text.raycastTarget = false;
    // The three names are how the controls are found, so they must not change. At 1.3 units apart
    // with a radius of 0.45, neighbouring touch circles keep a gap of 0.4. The bomb's picture ends
    // 1.54 units below its centre and the circles start at 1.75, so they clear it.
    TimerControl(body, "Reduce", "Sprites/UI/timer_down.svg", -1.3f, -2.2f);
    TimerControl(body, "Start", "Sprites/UI/timer_start.svg", 0, -2.2f);
    TimerControl(body, "Increase", "Sprites/UI/timer_up.svg", 1.3f, -2.2f);

    GameObject& blast = Child(root, "Explosion", {0, 0, -1});
    // Drawn 5.0 units wide, more than the bomb's 4.4, and at order 25, above the body, digits and
    // controls.
    AddPicture(blast, "Sprites/Effects/explosion.svg", 512, 5.0f, 25);
    auto& sparks = blast.AddComponent<engine::ParticleBurst>();
    sparks.count = 48;
    sparks.minSpeed = 4;
    sparks.maxSpeed = 10;
    sparks.sprite = engine::PictureRef("Sprites/Effects/spark.svg");
    sparks.startColor = engine::Color::Hex(0xffd27a);
    // The template starts with the bomb showing and the explosion, sparks included, switched off;
    // the weapon gets both through _par and _bomb.
    blast.SetActive(false);

    root.AddComponent<Varnexa::WeaponFraming>()._widthShare = kBomb;
    auto& bomb = root.AddComponent<Varnexa::TimberBombWeapon>();
    bomb._data = kTimeBombData;
    bomb._audioSource = Ref<engine::AudioSource>(source);
    bomb._txtTime = Ref<engine::Text>(text);
    bomb._par = Ref<GameObject>(blast);
    bomb._bomb = Ref<GameObject>(body);
    bomb._clipClick = Clip("timer_click");
    bomb._clipStart = Clip("timer_start");
    bomb._clipTime = Clip("timer_tick");
    bomb._clipEndTime = Clip("timer_end_tick");
    bomb._clipExplosion = Clip("explosion_timebomb");
}

}  // namespace

// Guns, bombs and the timer bomb share the "Weapons/" prefix, so a slug must be unique across both
// tables and must not be "timebomb".
void RegisterWeaponTemplates() {
    // Comes first because the builders load flashes, casings and the explosion by name, and those
    // names must exist by the time a builder runs.
    RegisterEffectTemplates();
    for (const GunSpec& spec : kGuns) {
        // The lambda keeps a reference to the row itself, not to the loop variable. That stays
        // valid after this function returns because kGuns lives as long as the program; a local
        // table would leave it dangling. The bombs below rely on the same rule.
        engine::Templates::Register(std::string("Weapons/") + spec.slug,
                                    [&spec](GameObject& root) { BuildGun(root, spec); });
    }
    for (const BombSpec& spec : kBombs) {
        engine::Templates::Register(std::string("Weapons/") + spec.slug,
                                    [&spec](GameObject& root) { BuildBomb(root, spec); });
    }
    engine::Templates::Register("Weapons/timebomb", BuildTimerBomb);
}

}  // namespace content
