package com.kitewell.orvalent.api;

public class OV_Vector {
    public OV_Vector(float x, float y, float z) {
    }
}
