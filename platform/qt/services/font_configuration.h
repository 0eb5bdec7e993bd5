#pragma once
// fontconfig's own start reads the user's configuration and then, only to
// describe them, every template file of its configuration folder that the
// configuration leaves out (on Debian 12 some twenty files, over half as much
// XML again as the configuration itself). The program reads the
// configuration itself, without the descriptions, before anything asks for a
// font. (Reading it on a thread of its own while Qt starts was tried: on the
// machines measured the two threads took as long together as one after the
// other.)

namespace pictavo::qt {

// Makes the user's font configuration fontconfig's current one. Call it first
// in main, before any thread or Qt object exists (a library that sets up
// fontconfig by itself, as GTK's does under a platform theme, then finds it
// in place); when the configuration cannot be read this way, nothing is
// installed and fontconfig's own start does it when first asked.
void LoadFontConfiguration();

}  // namespace pictavo::qt
