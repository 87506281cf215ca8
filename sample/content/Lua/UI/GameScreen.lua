-- The game's first screen, built from the interface types the host offers once the update screen has
-- closed: the table, the title, the last spin's reels, a win counter and a spin button. Pictures come
-- from the game's bundles; the counter follows the spins that the game server answers.
local GameScreen = {
    Sprites = {
        table = "UI/Game/table.png",
        plate = "UI/Game/plate.png",
        spin = "UI/Game/spin.png",
    },
    -- The plate's nine-slice border, in pixels.
    PlateBorder = 32,
    -- Seconds over which the banner fades in from grey to gold; the first screen's screenshot, a second
    -- after the screen shows, catches it half way.
    BannerFade = 2,
    win = 0,
    spins = 0,
    lastReels = "7  7  7  7  7",
    shown = false,
    -- The title's text style, and the characters the win counter can show.
    TitleStyle = 1001,
    WinSlots = 12,
}

local V2 = Engine.Vector2

-- A texture and a sprite over the whole picture; nil when the picture cannot be had.
local function LoadSprite(path, border)
    local asset = Framework.ResManager.LoadAsset("Assets/" .. path)
    if asset == nil then
        print("sample GameScreen: no picture " .. path)
        return nil
    end
    local texture = Engine.Texture2D(2, 2)
    if not texture:LoadImage(asset.bytes) then
        print("sample GameScreen: the picture " .. path .. " does not decode")
        return nil
    end
    local rect = Engine.Rect(0, 0, texture.width, texture.height)
    if border then
        return Engine.Sprite.Create(texture, rect, V2(0.5, 0.5), 100, 0, 0,
            Engine.Vector4(border, border, border, border))
    end
    return Engine.Sprite.Create(texture, rect, V2(0.5, 0.5))
end

-- A child with a rectangle: anchors (both corners), size and position against them.
local function Node(parent, name, anchorMin, anchorMax, size, position)
    local go = Engine.GameObject(name)
    go:AddComponent(zlua.typeof(Engine.RectTransform))
    local rect = go.transform
    if parent ~= nil then
        rect:SetParent(parent.transform, false)
    end
    rect.anchorMin = anchorMin
    rect.anchorMax = anchorMax
    rect.sizeDelta = size or V2(0, 0)
    rect.anchoredPosition = position or V2(0, 0)
    return go
end

local function Picture(go, sprite, sliced)
    local image = go:AddComponent(zlua.typeof(Engine.UI.Image))
    image.sprite = sprite
    if sliced then
        image.type = Engine.UI.Image.Type.Sliced
    end
    return image
end

local function Label(go, text, size, color, bold)
    local label = go:AddComponent(zlua.typeof(Engine.UI.Text))
    label.text = text
    label.fontSize = size
    label.alignment = Engine.TextAnchor.MiddleCenter
    label.color = color
    label.raycastTarget = false
    if bold then
        label.fontStyle = Engine.FontStyle.Bold
    end
    return label
end

local GOLD = Engine.Color(1, 0.84, 0.3, 1)
local WHITE = Engine.Color(1, 1, 1, 1)

-- The last spin's win with thousands separators: "WIN 1,250".
local function WinText()
    local digits = tostring(math.floor(GameScreen.win))
    local grouped = digits:reverse():gsub("(%d%d%d)", "%1,"):reverse():gsub("^,", "")
    return "WIN " .. grouped
end

-- A rich text drawn in a style of the game's text-style table (TextStyle/TextStyleConfig.asset).
local function StyledLabel(go, text, size, textId)
    local label = go:AddComponent(zlua.typeof(Engine.UI.RichText))
    label.text = text
    label.fontSize = size
    label.alignment = Engine.TextAnchor.MiddleCenter
    label.fontStyle = Engine.FontStyle.Bold
    label.raycastTarget = false
    label.textId = textId
    return label
end

-- The win as a jumping number: one slot per character, each with an incoming twin kept below the box, whose
-- mask hides them; a new win rolls the changed characters in.
local function WinCounter(box)
    local counter = Node(box, "Counter", V2(0, 0), V2(1, 1))
    counter:AddComponent(zlua.typeof(Engine.UI.RectMask2D))
    local jumping = counter:AddComponent(zlua.typeof(Zub.UI.JumpingNumberTextComponent))
    jumping.alignMode = Zub.UI.JumpingNumberTextComponent.AlignMode.Center
    local visible, incoming = {}, {}
    for i = 1, 2 * GameScreen.WinSlots do
        local slot = Node(counter, "Digit" .. i, V2(0.5, 0.5), V2(0.5, 0.5), V2(40, 110))
        local text = Label(slot, "", 52, GOLD, true)
        text.horizontalOverflow = Engine.HorizontalWrapMode.Overflow
        table.insert(i <= GameScreen.WinSlots and visible or incoming, text)
    end
    jumping.Numbers = visible
    jumping.UnactiveNumbers = incoming
    -- The screen opens at nothing won and the last spin's win rolls in.
    jumping:SetNumber("WIN 0", false)
    jumping:SetNumber(WinText(), true)
    return jumping
end

function GameScreen.Show()
    if GameScreen.shown then
        return
    end
    GameScreen.shown = true
    local sprites = {}
    for key, path in pairs(GameScreen.Sprites) do
        sprites[key] = LoadSprite(path, key == "plate" and GameScreen.PlateBorder or nil)
    end
    local root = Engine.GameObject("GameScreen")
    root:AddComponent(zlua.typeof(Engine.Canvas))
    local scaler = root:AddComponent(zlua.typeof(Engine.UI.CanvasScaler))
    scaler.uiScaleMode = Engine.UI.CanvasScaler.ScaleMode.ScaleWithScreenSize
    scaler.referenceResolution = V2(720, 1280)
    scaler.matchWidthOrHeight = 0.5
    root:AddComponent(zlua.typeof(Engine.UI.GraphicRaycaster))
    GameScreen.root = root

    Picture(Node(root, "Table", V2(0, 0), V2(1, 1)), sprites.table).raycastTarget = false
    StyledLabel(Node(root, "Title", V2(0.5, 1), V2(0.5, 1), V2(660, 110), V2(0, -260)), "REELSHELL SLOTS", 60,
        GameScreen.TitleStyle)
    local reels = Node(root, "Reels", V2(0.5, 0.5), V2(0.5, 0.5), V2(620, 240), V2(0, 120))
    Picture(reels, sprites.plate, true)
    GameScreen.reels = Label(Node(reels, "Symbols", V2(0, 0), V2(1, 1)), GameScreen.lastReels, 72, WHITE, true)
    local win = Node(root, "Win", V2(0.5, 0.5), V2(0.5, 0.5), V2(460, 110), V2(0, -120))
    Picture(win, sprites.plate, true)
    GameScreen.counter = WinCounter(win)
    local spin = Node(root, "Spin", V2(0.5, 0), V2(0.5, 0), V2(300, 120), V2(0, 200))
    Picture(spin, sprites.spin)
    local button = spin:AddComponent(zlua.typeof(Engine.UI.Button))
    button.onClick:AddListener(function()
        GameScreen.spins = GameScreen.spins + 1
        print(string.format("sample GameScreen: spin pressed (%d)", GameScreen.spins))
    end)
    Label(Node(spin, "Label", V2(0, 0), V2(1, 1)), "SPIN", 56, WHITE, true)
    -- Press feedback: the button shrinks while pressed.
    spin:AddComponent(zlua.typeof(Zub.UI.ButtonScaleAnimation))
    GameScreen.ShowBanner(root)
    -- The frame rate in the top left corner, drawn by the immediate-mode GUI above the canvas.
    root:AddComponent(zlua.typeof(HUDFPS))
    print("sample GameScreen: shown")
end

-- A banner under the win counter that fades in, grey turning gold, through a canvas group's fade and the
-- fade shortcuts; neither tween is kept: each dies with the banner.
function GameScreen.ShowBanner(root)
    local banner = Node(root, "Banner", V2(0.5, 0.5), V2(0.5, 0.5), V2(560, 90), V2(0, -280))
    local group = banner:AddComponent(zlua.typeof(Engine.CanvasGroup))
    group.alpha = 0
    Label(banner, "GOOD LUCK", 64, GOLD, true)
    local grey = banner:AddComponent(zlua.typeof(Engine.UIEffects.UIEffect))
    grey.effectMode = Engine.UIEffects.EffectMode.Grayscale
    grey.effectFactor = 1
    group:TweenFade(1, GameScreen.BannerFade)
    EngineExtensionMethods.DOGreyFade(grey, 0, GameScreen.BannerFade)
end

-- A spin the server answered, shown or not yet: its reels and win.
function GameScreen.OnSpin(reels, win)
    GameScreen.win = win
    GameScreen.lastReels = table.concat(reels, "  ")
    if GameScreen.counter ~= nil then
        GameScreen.counter:SetNumber(WinText(), true)
        GameScreen.reels.text = GameScreen.lastReels
    end
end

return GameScreen
