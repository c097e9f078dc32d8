#pragma once

namespace dunning {

// Registers the windows of dunning and collection.
void install();

} // namespace dunning
