#pragma once

// What a pricing call did: priced something, found nothing to price (or no
// rules for the firm's state), or failed and rolled its customer back.
enum class TariffOutcome { Priced, NothingToPrice, Failed };
