/*
 * Fills the asset list from the server's sequence: the old items are dropped first, then one item
 * per server asset is built and appended in the server's order.
 */
#include "AssetList.h"

#include "ApiMapper.h"
#include "saragon.h"

void AssetListItem::setData(const AssetReportService_Asset& asset) {
    mAssetNumber = asset.assetNumber; // unsigned 16 bits, widened without sign
    ApiMapper::map(asset.assetDescription, mDescription);
    ApiMapper::map(asset.trusteeReference, mTrusteeReference);
    mCurrency.setData(asset.currency);
}

void AssetList::setData(const AssetReportService_AssetList& assets) {
    clearList();
    for (std::uint32_t i = 0; i < assets.length(); ++i) {
        AssetListItem item;
        item.setData(assets[i]);
        addAssetListItem(item);
    }
}
