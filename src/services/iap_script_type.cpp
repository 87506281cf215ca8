/*
 * Describes Iap to scripts, which take the shared object from the Instance property and call
 * methods that forward to their C++ namesakes. The store listener's entry points, such as
 * ProcessPurchase, have no entry, so this table gives scripts no way to fake a store answer.
 */
#include "services/iap_script_type.h"

#include "platform/engine/type_builder.h"

namespace Framework {

const Platform::TypeInfo& DescribeType(std::type_identity<Iap>) {
    // Built once, on the first call, and returned by reference afterwards.
    static const Platform::TypeInfo type =
        Platform::TypeBuilder<Iap>("Iap")
            .StaticProperty("Instance", [] { return Iap::Instance(); })
            .Method("AddProducts", [](Iap& iap, const std::vector<std::string>& products,
                                      int productType) { iap.AddProducts(products, productType); })
            .Method("InitializeStore",
                    [](Iap& iap, const Iap::PayCallback& callback) { iap.InitializeStore(callback); })
            .Method("GetLocalizedProductInfoById",
                    [](Iap& iap, const std::string& id) { return iap.GetLocalizedProductInfoById(id); })
            .Method("Buy", [](Iap& iap, const std::string& productId) { iap.Buy(productId); })
            .Method("ConfirmPendingPurchase",
                    [](Iap& iap, const std::string& productId) { iap.ConfirmPendingPurchase(productId); })
            .Build();
    return type;
}

}  // namespace Framework
