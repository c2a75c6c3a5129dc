#pragma once

#include <string>

namespace sonorell {
class SoundboardControlWheelView;
}

namespace sonorell::tests {

// Every label of the wheel as it is drawn at the wheel's present size: whole (no line ends cut),
// its letters between the inner disc or the centre's button and the sector's rim, its capitals at
// least 7 px tall; a name shows whole (a sound its first three words), an empty slot's hint at
// least says what belongs there. Sectors of one kind (ring or centre) that show the same text show
// the same lines, whichever way they read.
void expectWheelLabelsWholeAndAlike(const SoundboardControlWheelView& wheel, const std::string& where);

} // namespace sonorell::tests
