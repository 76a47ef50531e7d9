#pragma once
// Registers the builders of the shop (shop), the mode unlock popup (themePurchase) and its
// confirmation (modePurchaseConfirm).
void RegisterOfferPopups();
