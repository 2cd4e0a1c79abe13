// The configuration most console tests start from: the exchange's standard default image (the one a new
// program folder is seeded with) under a chosen model, its number plan indexed as after a link-up.
#pragma once

#include "config/DefaultImage.h"
#include "config/PabxConfig.h"

#include <QByteArray>

namespace rudavi::test {

inline void LoadStandardImage(PabxConfig& config, int model = 130) {
    const layout::Image image = DefaultImage::Build(DefaultImage::Variant::Standard);
    config.SetModelLimits(model);
    config.SetImageBytes(QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
    config.RebuildCodeIndex();
}

inline PabxConfig StandardConfig(int model = 130) {
    PabxConfig config;
    LoadStandardImage(config, model);
    return config;
}

} // namespace rudavi::test
