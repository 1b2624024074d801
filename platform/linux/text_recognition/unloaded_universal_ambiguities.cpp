// Tesseract's table of the characters its older classifier confuses, left
// empty, in place of the shared library's loading of it. Every engine started
// parses that table from some 19,000 lines of text built into the library:
// 0.4 billion instructions, nine tenths of the engine's start and a tenth of
// the reading of a screen, for every picture. Only the older classifier and
// its dictionary checks look into it; the LSTM recogniser that reads here
// never does, and the text it reads is the same without it.
//
// The library calls this member through its procedure linkage table, so this
// definition, in the program, takes the place of its own (as the OpenMP
// sections beside it do). Should a Tesseract of another build bind the call
// within itself, or change the member's signature, its own loading runs, and
// only the time is lost.

namespace tesseract {

class UNICHARSET;

class UnicharAmbigs {
 public:
  void LoadUniversal(const UNICHARSET& encoder_set, UNICHARSET* unicharset);
};

void UnicharAmbigs::LoadUniversal(const UNICHARSET& /*encoder_set*/, UNICHARSET* /*unicharset*/) {}

}  // namespace tesseract
