#pragma once

#include <string>
#include <vector>

namespace quillora {

// One avatar collection of the metadata document, or the free collection every player owns.
struct AvatarsMetadata {
    // The collection's key in the document ("Basic" for the free one).
    std::string Tier;
    std::string CollectionName;
    // Coins per avatar.
    int Cost = 0;
    std::vector<int> Ids;
};

} // namespace quillora
