-- A game of no sound or input: it only draws text onto a canvas (main.lua).
function love.conf(t)
  t.identity = "velloquin-bmfont-test"
  t.window.title = "velloquin-bmfont-test"
  t.window.width = 64
  t.window.height = 64
  t.window.highdpi = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.video = false
end
