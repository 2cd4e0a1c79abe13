// DefaultImage: the factory configuration that a new installation starts from, written to the
// shipped files "ini/default.e2p" and "ini/defarg.e2p" by the build (tools/make_default_images).
//
// Both are images for the model 130 as it leaves the factory: one board of eight analogue trunks in
// slot 0 and no other board; every trunk enabled, dialling with tones, in trunk group 0; every trunk
// group answered by the attendant "9" day and night; the 72 extension slots numbered in order from
// "9" (slot 0, the attendant) then 200, 201, ...; every extension in outgoing group 0, in no hunt
// group, with the most privileged category towards every trunk group; no DDR numbers; options off;
// carrier routing off. The Argentine image (the one chosen when the setting "Argent" is on) differs
// in what an installation there needs: the regional R2 signalling variant of the digital trunks
// switched on, and its business hours and day/night switching times.
//
// Plain data built through PabxConfig's setters, so the defaults are reviewable here rather than an
// opaque file. QtCore only.
#pragma once

#include "config/ImageLayout.h"

#include <QString>

namespace rudavi {

class PabxConfig;

class DefaultImage {
public:
    enum class Variant { Standard, Argentine };

    // The default image of the variant.
    static layout::Image Build(Variant variant);
    // Fills `config` (whose model limits must be those of the model 130) with the default image.
    static void Apply(PabxConfig& config, Variant variant);
    // "ini/default.e2p" or "ini/defarg.e2p", relative to the program folder.
    static QString FileName(Variant variant);
};

} // namespace rudavi
