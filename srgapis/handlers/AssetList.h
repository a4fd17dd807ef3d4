/*
 * Holds a customer's assets as a list of value objects filled from the server's reply.
 * AssetList::setData replaces the content and lets AssetListItem::setData convert the single
 * assets. Lookups return items by value, so a changed item has to be put back with
 * setAssetListItemAt.
 */
#pragma once

#include "MoneyValues.h"
#include "SrgList.h"

class AssetReportService_Asset;
class AssetReportService_AssetList;

// One asset of a customer.
class AssetListItem : public SrgListElem {
public:
    AssetListItem() = default;
    AssetListItem(int assetNumber, const RWCString& description, const Currency& currency,
                  const RWCString& trusteeReference)
        : mAssetNumber(assetNumber), mDescription(description), mCurrency(currency),
          mTrusteeReference(trusteeReference) {}
    AssetListItem(const AssetListItem&) = default;
    AssetListItem& operator=(const AssetListItem&) = default;
    ~AssetListItem() override = default;

    int getAssetNumber() const { return mAssetNumber; }
    RWCString getAssetDescription() const { return mDescription; }
    Currency getCurrency() const { return mCurrency; }
    RWCString getTrusteeReference() const { return mTrusteeReference; }

    void setData(const AssetReportService_Asset& asset);

    // Allocates a copy of the concrete type with new; the receiver of the pointer must delete it.
    SrgListElem* clone() const override { return new AssetListItem(*this); }

private:
    // Wider than the server's unsigned 16 bits, so the largest number, 65535, stays positive.
    int mAssetNumber = 0;
    RWCString mDescription;
    Currency mCurrency;
    RWCString mTrusteeReference;
};

class AssetList : public SrgTypedList<AssetListItem> {
public:
    AssetList() : SrgTypedList("mpAccount") {}

    AssetListItem firstAssetListItem() const { return copyFirst(); }
    AssetListItem lastAssetListItem() const { return copyLast(); }
    AssetListItem assetListItemAt(int i) { return copyAt(i); }
    void setAssetListItemAt(const AssetListItem& item, int i) { setCopyAt(item, i); }
    // AssetList::setData passes a local item that is gone after the loop pass, so the list must
    // keep a copy and not the address.
    void addAssetListItem(const AssetListItem& item) { addCopy(item); }
    void insertAssetListItemAt(const AssetListItem& item, int i) { insertCopyAt(item, i); }
    void removeAssetListItemAt(int i) { deleteAt(i); }
    void removeAllAssetListItems() { clearList(); }

    void setData(const AssetReportService_AssetList& assets);
};
