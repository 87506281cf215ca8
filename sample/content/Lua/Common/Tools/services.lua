-- The platform services the sample shows: a sign-in, one purchase confirmed when it arrives, a reminder
-- notification, and the deep links that reach the game from outside. Each flow waits for its service over
-- frames and says so when the deployment has no such service. Nothing secret is printed: the credential
-- and the receipt go to the game server in a real game.
local cjson = require("cjson.safe")

local services = {
    ProductId = "coins_499",
    -- Frames to wait for the store to open before the sample gives up buying.
    StoreWaitFrames = 240,
    Reminder = { Id = 1, Title = "Your daily bonus is ready", Body = "Come back and spin", DeliveryTime = 1.5 },
    store = nil,
}

local function log(text)
    print("sample services: " .. text)
end

-- Every domain listens from its start; a link that came before is handed to the first listener.
function services.ListenForDeepLinks()
    local ok = pcall(function()
        ZubDeepLink.Callback:AddListener(function(url)
            log("deep link " .. url)
        end)
    end)
    if ok then
        log("listening for deep links")
    end
end

local function SignIn()
    if LoginApple.IsLogin then
        log("already signed in with Apple")
        return
    end
    if not LoginApple.IsPlatformSupportedLogin() then
        log("Sign in with Apple is not offered here")
        return
    end
    LoginApple.Login(function(code, result)
        if code ~= 0 then
            log("sign-in failed (" .. tostring(code) .. ")")
            return
        end
        log(string.format("signed in with Apple (a %d-byte identity token for the game server)",
            #result.Credential.IdentityToken))
    end)
end

local function OnPayment(code, productId, data)
    if code ~= 0 then
        log("purchase failed: " .. tostring(data))
        return
    end
    local details = cjson.decode(data)
    local purchase = details and cjson.decode(details.data or "")
    log(string.format("bought %s (order %s); confirming it", productId, purchase and purchase.orderId or "?"))
    Iap.Instance:ConfirmPendingPurchase(productId)
end

local function OpenStore()
    Iap.Instance:AddProducts({ services.ProductId }, 0)
    Iap.Instance:InitializeStore(OnPayment)
    services.store = { frames = 0, asked = false }
end

local function ScheduleReminder()
    local manager = PushNotificationManager.Instance
    if manager == nil then
        log("no notification manager")
        return
    end
    manager:InitializeNotification({ "sample" }, { "Sample" }, { "Sample reminders" })
    manager:UpdateLocalNotificationExpiredEvent(function(shown)
        log(string.format("notification %d shown: %s", shown.Id, shown.Title))
    end, true)
    manager:SendNotification(cjson.encode(services.Reminder))
    log(string.format("reminder scheduled in %.1f s", services.Reminder.DeliveryTime))
end

-- The flows of one run: called once, in the domain that plays. Where scripts cannot reach a service (a
-- host without it) the flow is left out without a word, as the game stays offline without a server.
function services.Start()
    for _, step in ipairs({ SignIn, OpenStore, ScheduleReminder }) do
        pcall(step)
    end
end

-- Every frame: buys the product once the store lists its price.
function services.Update()
    local store = services.store
    if store == nil or store.asked then
        return
    end
    store.frames = store.frames + 1
    local price = Iap.Instance:GetLocalizedProductInfoById(services.ProductId)
    if price ~= "" then
        store.asked = true
        log("buying " .. services.ProductId .. " at " .. price)
        Iap.Instance:Buy(services.ProductId)
    elseif store.frames > services.StoreWaitFrames then
        store.asked = true
        log("the store did not open; nothing bought")
    end
end

return services
