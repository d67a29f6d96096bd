// AudioFileAnalyzer: the key function of the analyser contract.
#include "AudioFileAnalyzer.h"

namespace Velmora {

AudioFileAnalyzer::~AudioFileAnalyzer() = default;

} // namespace Velmora
