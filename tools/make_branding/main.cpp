// Makes the start-up splash pictures (landscape and portrait) and the
// application icons (the master, the desktop icon and the two Android
// launcher layers) from the splash and icon sources in assets/.
//   make_branding [--out=<folder>] [--paint-icon]
// --out= writes into another folder (CI checks the sizes there); the default
// is the source folder. --paint-icon first repaints the icon source itself.
// Exits 1 when a source cannot be read or a picture cannot be written (the
// other group is still made).
#include <string>

#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/OS.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "tools/make_branding/Branding.h"
#include "tools/make_branding/IconArt.h"

int main(int argc, char** argv) {
    eng::OS::set_command_line(argc, argv);
    const std::string root = eng::source_path("");
    std::string out = DevHarness::normal_path(eng::OS::user_arg_value("--out"));
    if (out.empty()) out = root;
    const std::string splash = eng::source_path("assets/ui/title_bloodmoon.png");
    const std::string icon = eng::source_path("assets/branding/icon_source.png");
    if (eng::OS::has_user_arg("--paint-icon")) {
        if (!IconArt::paint(Branding::MASTER).save_png(icon)) {
            DevReport::say("[branding] 写不了：%s", icon);
            return 1;
        }
        DevReport::say("[branding] icon source painted: %s", icon);
    }
    const bool splash_ok = Branding::make_splash(splash, out);
    const bool icons_ok = Branding::make_icons(icon, out);
    return splash_ok && icons_ok ? 0 : 1;
}
