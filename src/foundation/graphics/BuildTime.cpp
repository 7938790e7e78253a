/*
 * Composes the label's text once, when the component starts; with no label assigned it does
 * nothing.
 */
#include "foundation/graphics/BuildTime.h"

#include "engine/text/TextLabel.h"
#include "foundation/ApplicationSettings.h"

namespace KVCommon {

void BuildTime::OnStart() {
    if (buildStr) {
        buildStr->text =
            "Build " + ApplicationSettings::BuildTimeText() + " - Version : " + ApplicationSettings::Version();
    }
}

} // namespace KVCommon
