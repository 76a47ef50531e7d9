/*
 * Maps three popup types to their builder functions in PopupBuilders, which has to happen before
 * one can be built from there.
 */
#include "rewards/offer_popups.h"

#include "rewards/panel_shop.h"
#include "rewards/panel_theme_purchase.h"
#include "screens/popup_catalog.h"

void RegisterOfferPopups() {
    PopupBuilders::Register(Korvo::PopupType::shop, &BuildPanelShop);
    PopupBuilders::Register(Korvo::PopupType::themePurchase, &BuildPanelThemePurchase);
    PopupBuilders::Register(Korvo::PopupType::modePurchaseConfirm, &BuildPanelModePurchaseConfirm);
}
