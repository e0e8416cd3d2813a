#pragma once
// Particles and short prefixes written before a family name ("van der", "de la", "mac"), so
// that the names pass joins them to the surname that follows.

#include <string_view>

// Whether the whole text is a particle, letters in any case; nothing is trimmed and the words
// of a two-word particle are separated by exactly one space. The text is not copied.
bool MatchSurnameParticle(std::string_view Text);
